/*
 * Numbers operations from 1 upward with one relaxed atomic counter shared by every thread.
 */
#include "platform/pins/OWNotifyOperation.h"

#include <atomic>

namespace vx {

namespace {
std::atomic<std::uint32_t> lastOperationID{0};
}  // namespace

TOWNotifyOperation::TOWNotifyOperation()
    : FOperationID(lastOperationID.fetch_add(1, std::memory_order_relaxed) + 1) {}

}  // namespace vx
