/*
 * Builds the dispatch rows of the sample conversion and range scaling entries, one list per
 * dispatcher namespace. Each row names the library the entry is looked up in, the dispatcher and
 * the entry, and the list is built anew on every call.
 */
#include "vectormath/integer/SampleConversionRows.h"

namespace vx::binding {

RowList SampleConversionRowsOfAudioBasicDispatcher() {
  // Eight rows, in the same order as the ALBasicDispatcher slots declared in the header.
  return {
      VX_ROW(Image, ALBasicDispatcher, ippiConvert_8u32f_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiConvert_32f8u_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiScale_8u16s_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiScale_8u32s_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiScale_16s8u_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiScale_32s8u_C1R),
      VX_ROW(Signal, ALBasicDispatcher, ippsConvert_8s16s),
      // Looked up in the signal library although it is an image entry.
      VX_ROW(Signal, ALBasicDispatcher, ippiScale_16u8u_C1R),
  };
}

RowList SampleConversionRowsOfAudioDispatcher() {
  // Five rows, in the same order as the ALDispatcher slots.
  return {
      VX_ROW(Image, ALDispatcher, ippiConvert_16s32f_C1R),
      VX_ROW(Image, ALDispatcher, ippiConvert_8s32f_C1R),
      VX_ROW(Image, ALDispatcher, ippiConvert_32f16s_C1R),
      VX_ROW(Image, ALDispatcher, ippiConvert_32f8s_C1R),
      VX_ROW(Signal, ALDispatcher, ippsThreshold_LTValGTVal_16s_I),
  };
}

}  // namespace vx::binding
