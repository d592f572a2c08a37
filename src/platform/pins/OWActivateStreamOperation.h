#pragma once
// A source tells its sinks that its stream takes part again after it was
// declared ignored (the counterpart of TOWIgnoreStreamOperation).

#include "platform/pins/OWNotifyOperation.h"

namespace vx {

class TOWActivateStreamOperation : public TOWNotifyOperation {};

}  // namespace vx
