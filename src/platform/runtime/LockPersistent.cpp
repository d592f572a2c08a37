/*
 * Shares the owner's change-notify lock when one is given; otherwise makes its own.
 */
#include "platform/runtime/LockPersistent.h"

namespace vx::runtime {

TLockPersistent::TLockPersistent(TComponent* owner, IPtr<IChangeNotifyLock> lock)
    : FOwner(owner), FLock(lock ? std::move(lock) : Make<TChangeNotifyLock>()) {}

}  // namespace vx::runtime
