/*
 * Resolves dotted pin paths inside a form of named components, and links pins from lists of stored
 * link ends. The fixture builds a form holding four components: a generator with one output, a
 * mixer that forwards both of its list inputs to its output, and two outputs that record into one
 * shared recorder. Each component publishes its pins under property names, and FindPinByPath and
 * LinkStoredPins match path segments against those names.
 */
#include <gtest/gtest.h>

#include "PinTestKit.h"
#include "platform/pins/OWOperations.h"
#include "platform/pins/OWPinList.h"
#include "platform/pins/OWStoredLinks.h"
#include "platform/rtl/Exceptions.h"

namespace vx::pin_tests {
namespace {

using runtime::NewComponent;
using runtime::PropertyTable;
using runtime::TComponent;

// A source with one published output pin.
class TGenerator final : public Component {
 public:
  explicit TGenerator(TComponent* owner) : Component(owner) {}
  PinPtr<TOWDispatchSourcePin> output = NewSource(*this, {&kChannel});
  // The published name "OutputPin" is the last segment of this pin's path.
  void Publish(PropertyTable& table) override {
    Component::Publish(table);
    table.AddObject("OutputPin", *output);
  }
};

// Two published inputs in a pin list; every operation goes on through the output.
class TMixer final : public Component {
 public:
  // Each input's handler passes the operation on, unchanged, through the output. A notification
  // from the generator therefore reaches both outputs.
  explicit TMixer(TComponent* owner) : Component(owner) {
    for (int i = 0; i < 2; ++i) {
      inputs.Add(NewSink(
          *this, {&kChannel},
          [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                 const IOWNotifyOperation& operation) { return output->Notify(operation); }));
    }
  }
  PinPtr<TOWDispatchSourcePin> output = NewSource(*this, {&kChannel});
  TOWPinList inputs;
  void Publish(PropertyTable& table) override {
    Component::Publish(table);
    // Pins inside the list are reached as _Pin0 and _Pin1 under "InputPins".
    table.AddObject("InputPins", inputs);
    table.AddObject("OutputPin", *output);
  }
};

class TOutput final : public Component {
 public:
  TOutput(TComponent* owner, PinRecorder& recorder) : Component(owner) {
    input = NewSink(*this, {&kChannel}, recorder.Handler());
  }
  PinPtr<TOWDispatchSinkPin> input;
  void Publish(PropertyTable& table) override {
    Component::Publish(table);
    table.AddObject("InputPin", *input);
  }
};

class OWStoredLinks : public testing::Test {
 protected:
  OWStoredLinks() {
    form->SetName("fmMain");
    generator->SetName("Gen1");
    mixer->SetName("ALAudioMixer1");
    first->SetName("Out1");
    second->SetName("Out2");
  }
  PinRecorder recorder;
  ComponentPtr form = NewTestComponent();
  TGenerator* generator = NewComponent<TGenerator>(form.get());
  TMixer* mixer = NewComponent<TMixer>(form.get());
  // Out2 is created before Out1, so delivery in Out1, Out2 order comes from the stored link order
  // and not from creation order.
  TOutput* second = NewComponent<TOutput>(form.get(), recorder);
  TOutput* first = NewComponent<TOutput>(form.get(), recorder);
};

TEST_F(OWStoredLinks, FindsPinsByPathWithoutRegardToCase) {
  EXPECT_EQ(&FindPinByPath(*form, "fmMain.Gen1.OutputPin"), generator->output.get());
  // Both spellings resolve to the same pin, so every segment, including _pin1, is matched without
  // regard to case.
  EXPECT_EQ(&FindPinByPath(*form, "FMMAIN.alaudiomixer1.inputpins._pin1"), &mixer->inputs.Pins(1));
  EXPECT_EQ(&FindPinByPath(*form, "fmMain.ALAudioMixer1.InputPins._Pin1"), &mixer->inputs.Pins(1));
  // Every path here is refused. They are, in order: a display-style name, an index past the two
  // inputs, a list rather than a pin, a component, a segment past a pin, another form, an unknown
  // component, a segment that names no pin, and an empty path.
  for (const char* path :
       {"fmMain.ALAudioMixer1.InputPins.Pin [0]", "fmMain.ALAudioMixer1.InputPins._Pin2",
        "fmMain.ALAudioMixer1.InputPins", "fmMain.Gen1", "fmMain.Gen1.OutputPin.More",
        "fmOther.Gen1.OutputPin", "fmMain.Nobody.OutputPin", "fmMain.Gen1.Name", ""}) {
    EXPECT_THROW(FindPinByPath(*form, path), EOWException) << path;
  }
}

TEST_F(OWStoredLinks, AThreeComponentChainIsLinkedFromItsStoredPaths) {
  // Each link is stored on both ends; the mixer's output lists its sinks in
  // delivery order, Out1 before Out2; the display texts say nothing that counts.
  const std::vector<TOWStoredPinLinks> ends = {
      {"fmMain.Out2.InputPin", {{"fmMain.ALAudioMixer1.OutputPin", ""}}},
      {"fmMain.ALAudioMixer1.InputPins._Pin0",
       {{"fmMain.Gen1.OutputPin", "fmMain.Gen1.OutputPin"}}},
      {"fmMain.Gen1.OutputPin",
       {{"fmMain.ALAudioMixer1.InputPins._Pin0", "fmMain.ALAudioMixer1.InputPins.Pin [1]"}}},
      {"fmMain.ALAudioMixer1.OutputPin",
       {{"fmMain.Out1.InputPin", ""}, {"fmMain.Out2.InputPin", ""}}},
      {"fmMain.Out1.InputPin", {{"fmMain.ALAudioMixer1.OutputPin", ""}}},
  };
  // The generator-to-mixer link is stored on both ends but is made only once, as the sink count of
  // one shows.
  LinkStoredPins(*form, ends);

  EXPECT_EQ(generator->output->SinkCount(), 1);
  EXPECT_EQ(&generator->output->GetSink(0), &mixer->inputs.Pins(0));
  // Only _Pin0 is linked, so the display text "Pin [1]" played no part.
  EXPECT_FALSE(mixer->inputs.Pins(1).IsConnected());
  ASSERT_EQ(mixer->output->SinkCount(), 2);
  generator->output->Notify(Make<TOWStartOperation>());
  const auto received = recorder.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].pin, first->input.get());
  EXPECT_EQ(received[1].pin, second->input.get());
  EXPECT_TRUE(received[1].operation->IsType<TOWStartOperation>());
}

// The generator's entry lists no links, yet the link stored on the mixer's input alone is still
// made from the source side.
TEST_F(OWStoredLinks, ALinkStoredOnlyOnItsSinkEndIsMadeToo) {
  const std::vector<TOWStoredPinLinks> ends = {
      {"fmMain.ALAudioMixer1.InputPins._Pin1", {{"fmMain.Gen1.OutputPin", ""}}}};
  LinkStoredPins(*form, ends);
  EXPECT_EQ(mixer->inputs.Pins(1).IsConnected(), true);
  EXPECT_TRUE(generator->output->HasSink(mixer->inputs.Pins(1)));
}

// Both ends are outputs, so the pair is refused with EOWException instead of being linked.
TEST_F(OWStoredLinks, AStoredLinkBetweenTwoPinsOfOneKindIsRefused) {
  const std::vector<TOWStoredPinLinks> ends = {
      {"fmMain.Gen1.OutputPin", {{"fmMain.ALAudioMixer1.OutputPin", ""}}}};
  EXPECT_THROW(LinkStoredPins(*form, ends), EOWException);
}

}  // namespace
}  // namespace vx::pin_tests
