#pragma once
// The stream state of one queued real input (SLMultiInput.h), in the words of
// the audio inputs (ALInputStreamState.h), as one word (StreamStateWord.h).
//
// Phases:
//   Idle       no stream: never started, or fully stopped.
//   Streaming  started; the owner takes its samples.
//   Ending     its stop arrived: what is queued is still to go out, then the
//              owner stops it.
//   Stopped    stopped once what was queued went out; keeps its rate.
// Flags, independent of the phase (the owner may also set them itself):
//   Held       out of the stream: stopped or ignored.
//   Delayed    out of the output until started again.

#include <cstdint>
#include <string_view>

#include "audio/StreamStateWord.h"

namespace vx {

struct TSLInputStream {
  static constexpr std::string_view kName = "real input";

  enum class Phase : std::uint8_t { Idle, Streaming, Ending, Stopped, kCount };

  enum Flag : std::uint8_t { Held = 1, Delayed = 2 };

  enum class Event : std::uint8_t {
    Start,          // a start at a rate
    EndOfStream,    // a stop arrived: the owner sends what is queued first
    Stop,           // the owner sent what was queued: out of the stream
    StopFull,       // the same, and no longer running
    ClearStopping,  // back in the stream, no stop pending, the queue dropped
    Pause,          // the owner's ignore
    Resume,         // the owner's ignore lifted
    Delay,          // the owner's delay
    Undelay,        // the owner's delay lifted
    kCount
  };

  using State = TStreamState<TSLInputStream>;
  using Value = State::Value;

  static constexpr TStreamTransition Rule(Phase phase, Event event) {
    using T = TStreamTransition;
    const bool idle = phase == Phase::Idle;
    switch (event) {
      case Event::Start:
        return T::MoveTo(Phase::Streaming, 0, Held | Delayed, true);
      case Event::EndOfStream:
        return idle ? T::Keep() : T::MoveTo(Phase::Ending);
      case Event::Stop:
        return idle ? T::Keep(Held | Delayed) : T::MoveTo(Phase::Stopped, Held | Delayed);
      case Event::StopFull:
        return T::MoveTo(Phase::Idle, Held | Delayed);
      case Event::ClearStopping:
        return idle ? T::Keep(0, Held | Delayed) : T::MoveTo(Phase::Streaming, 0, Held | Delayed);
      case Event::Pause:
        return T::Keep(Held);
      case Event::Resume:
        return T::Keep(0, Held);
      case Event::Delay:
        return T::Keep(Delayed);
      case Event::Undelay:
        return T::Keep(0, Delayed);
      case Event::kCount:
        break;
    }
    return T::Illegal();
  }

  static std::string_view Name(Phase phase);
  static std::string_view Name(Event event);
};

}  // namespace vx
