/*
 * Stores the caption's text through the lock-aware setter and publishes it as Text, next to the
 * base label's properties.
 */
#include "waterfall/SLLevelDisplayLabel.h"

#include "platform/runtime/Setters.h"

namespace vx {

void TSLLevelDisplayLabel::SetText(std::string value) { runtime::Setter(Lock(), FText, value); }

void TSLLevelDisplayLabel::Publish(runtime::PropertyTable& table) {
  TSLBasicLevelDisplayLabel::Publish(table);
  table.Add("Text", this, &TSLLevelDisplayLabel::Text, &TSLLevelDisplayLabel::SetText);
}

}  // namespace vx
