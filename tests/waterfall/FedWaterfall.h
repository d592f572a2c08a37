#pragma once
// A waterfall fed through a real source pin of a producer of its own, as the
// spectrum's delivering thread feeds it in the program.

#include "dataflow/SLOWSourcePins.h"
#include "platform/runtime/LockComponent.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLWaterfall.h"

namespace vx::testing_waterfall {

struct FedWaterfall {
  FedWaterfall() { pin->Connect(waterfall->InputPin()); }

  const bool application = (test::EnsureQtApplication(), true);
  const runtime::ComponentPtr<TSLWaterfall> waterfall{runtime::NewComponent<TSLWaterfall>(nullptr)};
  const runtime::ComponentPtr<runtime::TLockComponent> producer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  const PinPtr<TSLOWRealSourcePin> pin =
      NewPin<TSLOWRealSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr);
};

}  // namespace vx::testing_waterfall
