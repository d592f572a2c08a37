// The window's stored description loaded into a form that lacks some of its
// components (a class the program does not register is left out so): the
// links of the missing components are skipped, and every other link is made
// as stored, in its stored delivery order; and a class a program registers
// after the form's own is the one the form's component is made of.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/frmMainDescription.h"
#include "audio/ALWavePlayer.h"
#include "platform/pins/OWSinkPin.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/runtime/ComponentClasses.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/UiTestApplication.h"
#include "support/VirtualWave.h"

namespace vx {
namespace {

using Names = std::vector<std::string>;

// Every link of the window: a source pin and its sinks in delivery order.
struct StoredLink {
  const char* source;
  Names sinks;
};

const std::vector<StoredLink>& WindowLinks() {
  static const std::vector<StoredLink> links = {
      {"fmMain.ALAudioIn1.OutputPin", {"fmMain.ALAudioMixer1.InputPins._Pin0"}},
      {"fmMain.ALWavePlayer1.OutputPin", {"fmMain.ALAudioMixer1.InputPins._Pin1"}},
      {"fmMain.SLRandomGen1.OutputPin",
       {"fmMain.ALRealToAudioRandomGen1.InputPins._Pin0",
        "fmMain.ALRealToAudioRandomGen1.InputPins._Pin1"}},
      {"fmMain.ALRealToAudioRandomGen1.OutputPin", {"fmMain.ALAudioMixer1.InputPins._Pin2"}},
      {"fmMain.ALAudioMixer1.OutputPin",
       {"fmMain.ALAudioOut1.InputPin", "fmMain.ALSpectrum1.InputPin"}},
      {"fmMain.ALSpectrum1.OutputPins._Pin0", {"fmMain.SLWaterfall1.InputPin"}},
  };
  return links;
}

// The component a pin path names: "fmMain.<component>.…".
std::string ComponentOf(std::string_view path) {
  const std::string_view rest = path.substr(path.find('.') + 1);
  return std::string(rest.substr(0, rest.find('.')));
}

class StoredDescription : public testing::Test {
 protected:
  StoredDescription() { RegisterfmMainClasses(); }

  // The window's components but those named in `missing`, loaded into a form
  // of the window's name and linked as the window links them.
  runtime::ComponentPtr<runtime::TComponent> LoadWithout(const Names& missing) {
    runtime::ComponentPtr<runtime::TComponent> form{
        runtime::NewComponent<runtime::TComponent>(nullptr)};
    form->SetName("fmMain");
    std::vector<runtime::TStoredComponent> kept;
    for (const runtime::TStoredComponent& component : fmMainStoredComponents()) {
      if (!IsMissing(missing, component.name)) kept.push_back(component);
    }
    runtime::LoadStoredComponents(
        *form, kept, [](runtime::TComponent&, std::string_view, std::string_view) {},
        [&] { LinkStoredPins(*form, fmMainStoredLinks(*form)); });
    return form;
  }
  static bool IsMissing(const Names& missing, std::string_view component) {
    return std::find(missing.begin(), missing.end(), component) != missing.end();
  }

  runtime::ManualMainThreadExecutor executor_;
  timer::ManualTimerSource timer_;  // the noise generator's clock stands still
  testing_support::ScopedVirtualWave wave_;
};

TEST_F(StoredDescription, TheLinksOfMissingComponentsAreSkippedAndEveryOtherLinkIsMade) {
  const std::vector<Names> cases = {
      {},
      {"ALWavePlayer1"},
      {"ALAudioOut1"},
      {"SLRandomGen1"},
      {"ALRealToAudioRandomGen1"},
      {"ALAudioMixer1"},
      {"ALAudioIn1", "SLWaterfall1"},
  };
  for (const Names& missing : cases) {
    SCOPED_TRACE(testing::PrintToString(missing));
    const runtime::ComponentPtr<runtime::TComponent> form = LoadWithout(missing);
    for (const StoredLink& link : WindowLinks()) {
      std::vector<TOWBasicPin*> expected;
      for (const std::string& sink : link.sinks) {
        if (IsMissing(missing, ComponentOf(sink))) continue;
        TOWBasicPin& pin = FindPinByPath(*form, sink);
        if (IsMissing(missing, ComponentOf(link.source))) {
          EXPECT_FALSE(pin.IsConnected()) << sink;
        } else {
          expected.push_back(&pin);
        }
      }
      if (IsMissing(missing, ComponentOf(link.source))) continue;
      auto& source = dynamic_cast<TOWDispatchSourcePin&>(FindPinByPath(*form, link.source));
      std::vector<TOWBasicPin*> linked;
      for (int i = 0; i < source.SinkCount(); ++i) linked.push_back(&source.GetSink(i));
      EXPECT_EQ(linked, expected) << link.source;
    }
  }
}

// A player of a class of its own, as a test program puts in.
class TSubstitutePlayer final : public TALWavePlayer {
 public:
  using TALWavePlayer::TALWavePlayer;
};

TEST_F(StoredDescription, AClassRegisteredAfterTheFormsOwnIsWhatItsComponentIsMadeOfFromThenOn) {
  const std::string name = ClassNameOf(typeid(TALWavePlayer));
  runtime::RegisterComponentClass(name, [](runtime::TComponent* owner) -> runtime::TComponent* {
    return runtime::NewComponent<TSubstitutePlayer>(owner);
  });
  RegisterfmMainClasses();  // as each form does as it loads
  const runtime::ComponentPtr<runtime::TComponent> form = LoadWithout({});
  EXPECT_NE(dynamic_cast<TSubstitutePlayer*>(form->FindComponent("ALWavePlayer1")), nullptr);
  runtime::RegisterComponentClass<TALWavePlayer>();
}

}  // namespace
}  // namespace vx
