/*
 * Lists the five entries routed through the resize dispatcher's slots and names the table after
 * that dispatcher.
 */
#include "imageresize/ResizeRows.h"

namespace vx::binding {

RowList ResizeRowsOfResizeDispatcher() {
  return {
      VX_ROW(Image, SLResizeDispatcher, ippiResize_8u_C3R),
      VX_ROW(Image, SLResizeDispatcher, ippiResize_8u_C4R),
      VX_ROW(Image, SLResizeDispatcher, ippiResize_8u_C1R),
      VX_ROW(Image, SLResizeDispatcher, ippiResize_16u_C1R),
      VX_ROW(Image, SLResizeDispatcher, ippiResizeCenter_8u_C4R),
  };
}

DispatchTable ResizeDispatcherTable() {
  return {"SLResizeDispatcher", ResizeRowsOfResizeDispatcher()};
}

}  // namespace vx::binding
