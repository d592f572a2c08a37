#pragma once
// The stream state of one input of the multi-input engine (ALMultiInput.h):
// what its source has told it (started, paused, ended, stopped) and what the
// passes have made of it (joined, left out, played out), as one word
// (StreamStateWord.h).
//
// Phases:
//   Idle       no stream: never started, or fully stopped. Out of the mix.
//   Delayed    a stream that has not joined the mix yet: it started while the
//              engine ran, or it was left out for having stopped delivering,
//              or its link is ending. It joins once it holds an output
//              buffer's worth; nobody waits for it meanwhile.
//   Streaming  in the mix: a pass that finds it short waits for it.
//   Ending     the source ended the stream: no more buffers come, what is
//              queued still plays, then it is Stopped.
//   Stopped    stopped while the engine goes on; keeps its rate in the
//              running format.
// Flags, independent of the phase:
//   Held       out of the readiness test: paused, stopped, or its source said
//              it will not stream.
//   DataAdded  a buffer arrived since the last stop.
//   Unlinking  the link from its source is being removed.
// A start, paused or not, begins a new stream (a new generation).

#include <cstdint>
#include <string_view>

#include "audio/StreamStateWord.h"

namespace vx {

struct TALInputStream {
  static constexpr std::string_view kName = "audio input";

  enum class Phase : std::uint8_t { Idle, Delayed, Streaming, Ending, Stopped, kCount };

  enum Flag : std::uint8_t { Held = 1, DataAdded = 2, Unlinking = 4 };

  enum class Event : std::uint8_t {
    Start,         // a start while the engine does not run
    StartPaused,   // the same, paused
    Join,          // a start while the engine runs
    JoinPaused,    // the same, paused
    BufferQueued,  // a buffer entered the queue
    Enough,        // a pass found a delayed input holding an output buffer's worth
    Silent,        // a pass left out an input that stopped delivering
    EndOfStream,   // the source ended the stream with samples still queued
    PlayedOut,     // a pass took the last samples of an ended stream
    Stop,          // a stop: out of the stream, the queue dropped
    StopFull,      // a stop that also ends the input's part in the running format
    Pause,         // a pause, or the source will not stream, or its file ended
    Resume,        // a resume or an activation
    Unlink,        // the link from the source is about to end
    Link,          // a new link from a source
    kCount
  };

  using State = TStreamState<TALInputStream>;
  using Value = State::Value;

  static constexpr TStreamTransition Rule(Phase phase, Event event) {
    using T = TStreamTransition;
    const bool streaming = phase == Phase::Delayed || phase == Phase::Streaming;
    switch (event) {
      case Event::Start:
        return T::MoveTo(Phase::Streaming, 0, Held, true);
      case Event::StartPaused:
        return T::MoveTo(Phase::Streaming, Held, 0, true);
      case Event::Join:
        return T::MoveTo(Phase::Delayed, 0, Held, true);
      case Event::JoinPaused:
        return T::MoveTo(Phase::Delayed, Held, 0, true);
      case Event::BufferQueued:
        return T::Keep(DataAdded);
      case Event::Enough:
        return phase == Phase::Delayed ? T::MoveTo(Phase::Streaming) : T::Illegal();
      case Event::Silent:
        return phase == Phase::Streaming ? T::MoveTo(Phase::Delayed) : T::Illegal();
      case Event::EndOfStream:
        // An end without a stream is a source's own business: nothing to end here.
        return streaming ? T::MoveTo(Phase::Ending) : T::Keep();
      case Event::PlayedOut:
        return phase == Phase::Ending ? T::MoveTo(Phase::Stopped, Held, DataAdded) : T::Illegal();
      case Event::Stop:
        return phase == Phase::Idle ? T::Keep(Held, DataAdded)
                                    : T::MoveTo(Phase::Stopped, Held, DataAdded);
      case Event::StopFull:
        return T::MoveTo(Phase::Idle, Held, DataAdded);
      case Event::Pause:
        return T::Keep(Held);
      case Event::Resume:
        return T::Keep(0, Held);
      case Event::Unlink:
        // Whatever still arrives through the ending link does not make it join.
        return phase == Phase::Streaming ? T::MoveTo(Phase::Delayed, Unlinking)
                                         : T::Keep(Unlinking);
      case Event::Link:
        return T::Keep(0, Unlinking);
      case Event::kCount:
        break;
    }
    return T::Illegal();
  }

  static std::string_view Name(Phase phase);
  static std::string_view Name(Event event);

  // Views of a state, in the names the engine's readers know.
  static constexpr bool IsRunning(Value v) { return v.GetPhase() != Phase::Idle; }
  static constexpr bool IsStreaming(Value v) {
    return v.GetPhase() == Phase::Delayed || v.GetPhase() == Phase::Streaming;
  }
  // An input that is not in the mix until it holds a buffer's worth; one
  // without a stream has nothing to wait for either.
  static constexpr bool IsDelayed(Value v) {
    return v.GetPhase() == Phase::Idle || v.GetPhase() == Phase::Delayed;
  }
  static constexpr bool IsEnding(Value v) { return v.GetPhase() == Phase::Ending; }
  static constexpr bool IsIgnored(Value v) { return v.Has(Held); }
  static constexpr bool HasDataAdded(Value v) { return v.Has(DataAdded); }

  // What the passes do with an input (ALMultiInput.h), for a push that waits
  // for room in its queue:
  // Its stream goes on: what arrives belongs to it (not stopped, not played
  // out, not leaving with its link).
  static constexpr bool GoesOn(Value v) {
    return (IsStreaming(v) || IsEnding(v)) && !v.Has(Unlinking);
  }
  // It joins the mix, and then drives the passes, once its queue holds an
  // output buffer's worth (a full queue does).
  static constexpr bool JoinsWhenFull(Value v) {
    return v.GetPhase() == Phase::Delayed && !v.Has(Held) && !v.Has(Unlinking);
  }
  // The passes take from its queue, paused or not, whenever they run: it is
  // in the mix or joins it.
  static constexpr bool IsTakenFrom(Value v) {
    return GoesOn(v) && (!IsDelayed(v) || JoinsWhenFull(v));
  }
  // A pass counts it among the inputs that must contribute: the passes run
  // while one of these is ready.
  static constexpr bool DrivesPasses(Value v) {
    return IsRunning(v) && !IsDelayed(v) && !v.Has(Held) && !v.Has(Unlinking);
  }
};

}  // namespace vx
