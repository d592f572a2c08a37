// The input streams' state tables, pair by pair, and the word that applies them.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "audio/ALInputStreamState.h"
#include "audio/SLInputStreamState.h"

namespace vx {
namespace {

// One cell of a table: "illegal"; or the phase after the event ("=" when it
// stays), then each flag set (+) or cleared (-), then "new" when a new stream begins.
template <class Machine>
std::string Describe(typename Machine::Phase phase, typename Machine::Event event,
                     const std::array<std::string, 3>& flagNames) {
  // TransitionOf answers the rule for one cell. Illegal prints alone; Keep prints "=" in place of
  // a phase name; any other kind names the phase in `to`. The set and clear masks are printed
  // after that, bit by bit, with bit 0 taking the first name. Example: Stop while Streaming in the
  // audio table moves to Stopped, sets bit 0 and clears bit 1, so it prints "Stopped +Held
  // -DataAdded".
  const TStreamTransition& t = Machine::State::TransitionOf(phase, event);
  if (t.kind == TStreamTransition::Kind::Illegal) return "illegal";
  std::string text = t.kind == TStreamTransition::Kind::Keep
                         ? "="
                         : std::string(Machine::Name(static_cast<typename Machine::Phase>(t.to)));
  // Within each bit the set mark comes before the clear mark, so the expected strings must list
  // flags in bit order. The real inputs pass an empty third name, so their strings show only two
  // flags.
  for (std::size_t bit = 0; bit < flagNames.size(); ++bit) {
    if (t.set & (1u << bit)) text += " +" + flagNames[bit];
    if (t.clear & (1u << bit)) text += " -" + flagNames[bit];
  }
  // "new" always comes last, after the flags, so that the expected strings can be compared as
  // whole strings.
  if (t.newStream) text += " new";
  return text;
}

// The expected tables are indexed [event][phase]: each row is one event and each column is one
// phase, in enum order.
template <class Machine, std::size_t Events, std::size_t Phases>
void ExpectTable(const std::array<std::array<const char*, Phases>, Events>& expected,
                 const std::array<std::string, 3>& flagNames) {
  using Phase = typename Machine::Phase;
  using Event = typename Machine::Event;
  // These tie the table's size to kCount. A phase or event added to a machine stops the build
  // until its row or column is written.
  static_assert(Events == static_cast<std::size_t>(Event::kCount));
  static_assert(Phases == static_cast<std::size_t>(Phase::kCount));
  for (std::size_t e = 0; e < Events; ++e) {
    for (std::size_t p = 0; p < Phases; ++p) {
      const auto phase = static_cast<Phase>(p);
      const auto event = static_cast<Event>(e);
      // The message names the cell, for example "Enough while Idle", so a failure points straight
      // at the row and column that differ.
      EXPECT_EQ(Describe<Machine>(phase, event, flagNames), expected[e][p])
          << Machine::Name(event) << " while " << Machine::Name(phase);
    }
  }
}

// The audio inputs have 5 phases and 15 events, with the flag bits Held, DataAdded and Unlinking.
// Unlink is the only event whose move depends on the phase: only Streaming falls back to Delayed.
TEST(InputStreamState, TheAudioInputsTableHoldsForEveryPhaseAndEvent) {
  // clang-format off
  const std::array<std::array<const char*, 5>, 15> expected = {{
      //              Idle                        Delayed                         Streaming                       Ending                          Stopped
      /* Start */       {"Streaming -Held new",     "Streaming -Held new",          "Streaming -Held new",          "Streaming -Held new",          "Streaming -Held new"},
      /* StartPaused */ {"Streaming +Held new",     "Streaming +Held new",          "Streaming +Held new",          "Streaming +Held new",          "Streaming +Held new"},
      /* Join */        {"Delayed -Held new",       "Delayed -Held new",            "Delayed -Held new",            "Delayed -Held new",            "Delayed -Held new"},
      /* JoinPaused */  {"Delayed +Held new",       "Delayed +Held new",            "Delayed +Held new",            "Delayed +Held new",            "Delayed +Held new"},
      /* BufferQueued */{"= +DataAdded",            "= +DataAdded",                 "= +DataAdded",                 "= +DataAdded",                 "= +DataAdded"},
      /* Enough */      {"illegal",                 "Streaming",                    "illegal",                      "illegal",                      "illegal"},
      /* Silent */      {"illegal",                 "illegal",                      "Delayed",                      "illegal",                      "illegal"},
      /* EndOfStream */ {"=",                       "Ending",                       "Ending",                       "=",                            "="},
      /* PlayedOut */   {"illegal",                 "illegal",                      "illegal",                      "Stopped +Held -DataAdded",     "illegal"},
      /* Stop */        {"= +Held -DataAdded",      "Stopped +Held -DataAdded",     "Stopped +Held -DataAdded",     "Stopped +Held -DataAdded",     "Stopped +Held -DataAdded"},
      /* StopFull */    {"Idle +Held -DataAdded",   "Idle +Held -DataAdded",        "Idle +Held -DataAdded",        "Idle +Held -DataAdded",        "Idle +Held -DataAdded"},
      /* Pause */       {"= +Held",                 "= +Held",                      "= +Held",                      "= +Held",                      "= +Held"},
      /* Resume */      {"= -Held",                 "= -Held",                      "= -Held",                      "= -Held",                      "= -Held"},
      /* Unlink */      {"= +Unlinking",            "= +Unlinking",                 "Delayed +Unlinking",           "= +Unlinking",                 "= +Unlinking"},
      /* Link */        {"= -Unlinking",            "= -Unlinking",                 "= -Unlinking",                 "= -Unlinking",                 "= -Unlinking"},
  }};
  // clang-format on
  ExpectTable<TALInputStream>(expected, {"Held", "DataAdded", "Unlinking"});
}

// The real inputs have 4 phases and 9 events and no Delayed phase. Delayed is a flag bit there,
// set by Stop and cleared by Start and ClearStopping.
TEST(InputStreamState, TheRealInputsTableHoldsForEveryPhaseAndEvent) {
  // clang-format off
  const std::array<std::array<const char*, 4>, 9> expected = {{
      //                Idle                      Streaming                       Ending                          Stopped
      /* Start */         {"Streaming -Held -Delayed new", "Streaming -Held -Delayed new", "Streaming -Held -Delayed new", "Streaming -Held -Delayed new"},
      /* EndOfStream */   {"=",                       "Ending",                       "Ending",                       "Ending"},
      /* Stop */          {"= +Held +Delayed",        "Stopped +Held +Delayed",       "Stopped +Held +Delayed",       "Stopped +Held +Delayed"},
      /* StopFull */      {"Idle +Held +Delayed",     "Idle +Held +Delayed",          "Idle +Held +Delayed",          "Idle +Held +Delayed"},
      /* ClearStopping */ {"= -Held -Delayed",        "Streaming -Held -Delayed",     "Streaming -Held -Delayed",     "Streaming -Held -Delayed"},
      /* Pause */         {"= +Held",                 "= +Held",                      "= +Held",                      "= +Held"},
      /* Resume */        {"= -Held",                 "= -Held",                      "= -Held",                      "= -Held"},
      /* Delay */         {"= +Delayed",              "= +Delayed",                   "= +Delayed",                   "= +Delayed"},
      /* Undelay */       {"= -Delayed",              "= -Delayed",                   "= -Delayed",                   "= -Delayed"},
  }};
  // clang-format on
  ExpectTable<TSLInputStream>(expected, {"Held", "Delayed", ""});
}

using Stream = TALInputStream;
using Phase = Stream::Phase;
using Event = Stream::Event;

// The views the engine reads, phase by phase, without flags; held out or
// losing its link, what a push into the input may count on.
TEST(InputStreamState, TheViewsOfEachPhase) {
  // One expected answer per view for a phase, with no flags set. JoinsWhenFull is left out because
  // it holds exactly for Delayed.
  struct Row {
    Phase phase;
    bool running, streaming, delayed, ending, goesOn, taken, drives;
  };
  // Idle counts as delayed but not running. Stopped still drives passes, though it is neither
  // streaming nor taken from.
  const Row rows[] = {
      {Phase::Idle, false, false, true, false, false, false, false},
      {Phase::Delayed, true, true, true, false, true, true, false},
      {Phase::Streaming, true, true, false, false, true, true, true},
      {Phase::Ending, true, false, false, true, true, true, true},
      {Phase::Stopped, true, false, false, false, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(Stream::Name(row.phase)));
    // The third argument of Of is the stream count. It is 0 here because the views must not depend
    // on it.
    const Stream::Value v = Stream::Value::Of(row.phase, 0, 0);
    EXPECT_EQ(Stream::IsRunning(v), row.running);
    EXPECT_EQ(Stream::IsStreaming(v), row.streaming);
    EXPECT_EQ(Stream::IsDelayed(v), row.delayed);
    EXPECT_EQ(Stream::IsEnding(v), row.ending);
    EXPECT_EQ(Stream::GoesOn(v), row.goesOn);
    EXPECT_EQ(Stream::IsTakenFrom(v), row.taken);
    EXPECT_EQ(Stream::JoinsWhenFull(v), row.phase == Phase::Delayed);
    EXPECT_EQ(Stream::DrivesPasses(v), row.drives);
    // Held, an input drives no pass and joins no mix, but the passes take
    // from it while it is in the mix.
    const Stream::Value held = Stream::Value::Of(row.phase, Stream::Held, 0);
    EXPECT_FALSE(Stream::DrivesPasses(held));
    EXPECT_FALSE(Stream::JoinsWhenFull(held));
    // Held, an input is still taken from in Streaming and Ending. In Delayed it is not, since
    // Delayed is the only taken phase with delayed set.
    EXPECT_EQ(Stream::IsTakenFrom(held), row.taken && !row.delayed);
    EXPECT_EQ(Stream::GoesOn(held), row.goesOn);
    // Losing its link, it is left for good.
    const Stream::Value unlinking = Stream::Value::Of(row.phase, Stream::Unlinking, 0);
    // Unlinking overrides the phase: in all five phases it turns off going on, being taken from
    // and driving passes.
    EXPECT_FALSE(Stream::GoesOn(unlinking));
    EXPECT_FALSE(Stream::IsTakenFrom(unlinking));
    EXPECT_FALSE(Stream::DrivesPasses(unlinking));
  }
}

TEST(InputStreamState, EventsChangeOnlyWhatTheirRuleSays) {
  // A new State starts in Idle with no flags and stream count 0.
  Stream::State state;
  EXPECT_EQ(state.Load(), Stream::Value::Of(Phase::Idle, 0, 0));
  // StartPaused from Idle gives Streaming, +Held and stream 1. BufferQueued adds DataAdded. Unlink
  // while Streaming moves to Delayed and adds Unlinking, giving the value checked below.
  state.Apply(Event::StartPaused);
  state.Apply(Event::BufferQueued);
  state.Apply(Event::Unlink);
  EXPECT_EQ(
      state.Load(),
      Stream::Value::Of(Phase::Delayed, Stream::Held | Stream::DataAdded | Stream::Unlinking, 1));
  state.Apply(Event::Link);
  state.Apply(Event::Resume);
  EXPECT_EQ(state.Load(), Stream::Value::Of(Phase::Delayed, Stream::DataAdded, 1));
  // Stop while Delayed gives Stopped, sets Held and clears DataAdded. Join then moves to Delayed,
  // clears Held and counts stream 2, leaving no flags.
  state.Apply(Event::Stop);
  state.Apply(Event::Join);
  EXPECT_EQ(state.Load(), Stream::Value::Of(Phase::Delayed, 0, 2));
}

// A pass that decided on a state changes it only if nothing else did since:
// a stop and a new start in between bring the same phase back, but not the
// same stream.
TEST(InputStreamState, ADecisionOnAnEarlierStreamIsNotApplied) {
  // Join from Idle gives Delayed with stream 1. Stop and Join then bring Delayed back, again with
  // no flags, but as stream 2.
  Stream::State state;
  state.Apply(Event::Join);
  const Stream::Value seen = state.Load();
  state.Apply(Event::Stop);
  state.Apply(Event::Join);
  EXPECT_EQ(state.Load().GetPhase(), seen.GetPhase());
  // Phase and flags match `seen`, so only the stream count, 1 against 2, makes ApplyIf refuse. The
  // state is left as it is.
  EXPECT_FALSE(state.ApplyIf(seen, Event::Enough));
  EXPECT_EQ(state.Load().GetPhase(), Phase::Delayed);
  // With the current value, ApplyIf applies the rule: Enough moves Delayed to Streaming.
  EXPECT_TRUE(state.ApplyIf(state.Load(), Event::Enough));
  EXPECT_EQ(state.Load().GetPhase(), Phase::Streaming);
}

#ifdef VX_CHECKED_BUILD
// Only checked builds run this. There an illegal cell aborts Apply with a message naming the event
// and the phase. PlayedOut is legal only while Ending.
TEST(InputStreamStateDeathTest, AnImpossibleEventStopsATestBuild) {
  Stream::State state;
  state.Apply(Event::Start);
  EXPECT_DEATH(state.Apply(Event::PlayedOut),
               "audio input: PlayedOut cannot happen while Streaming");
}
#endif

}  // namespace
}  // namespace vx
