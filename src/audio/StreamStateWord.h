#pragma once
// The state of one input stream in one atomic word, for inputs whose state two
// threads change: the source's thread (its operations run without the
// owner's lock) and the thread that takes the input's samples.
//
// The word holds a phase, a few flags independent of the phase, and a
// generation that every new stream advances. It changes only by applying an
// event through the machine's table of (phase, event) → transition, in one
// compare-exchange: a reader never sees half of a change, and two changes
// never mix. A taker that decided on a state it read applies its event only if
// the word is still that state (ApplyIf); the generation tells a stream from
// the one before it even when the phase and flags came back the same.
//
// An event that cannot happen in a phase (the table says so) is a fault of
// this program: debug and test builds stop on it; a release build reports it
// and leaves the state as it was.
//
// Memory order: a transition is a release, a load an acquire: what a thread
// wrote before it applied an event (a stream's format and sample counts,
// written before its start) is seen by a thread that loaded the new state.
//
// `Machine` provides: enum class Phase and Event (each with a last
// enumerator kCount), static constexpr TStreamTransition Rule(Phase, Event),
// its own name kName and the names Name(Phase) and Name(Event) for reports.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

// What an event does to one phase.
struct TStreamTransition {
  enum class Kind : std::uint8_t { Move, Keep, Illegal };
  Kind kind = Kind::Keep;
  std::uint8_t to = 0;     // the phase after a Move
  std::uint8_t set = 0;    // flags set
  std::uint8_t clear = 0;  // flags cleared
  bool newStream = false;  // the generation advances

  template <class Phase>
  static constexpr TStreamTransition MoveTo(Phase phase, std::uint8_t set = 0,
                                            std::uint8_t clear = 0, bool newStream = false) {
    return {Kind::Move, static_cast<std::uint8_t>(phase), set, clear, newStream};
  }
  static constexpr TStreamTransition Keep(std::uint8_t set = 0, std::uint8_t clear = 0) {
    return {Kind::Keep, 0, set, clear, false};
  }
  static constexpr TStreamTransition Illegal() { return {Kind::Illegal}; }
};

namespace detail {
// Reports an event that cannot happen in the phase it met; stops a debug or test build.
void IllegalStreamTransition(std::string_view machine, std::string_view phase,
                             std::string_view event);
}  // namespace detail

template <class Machine>
class TStreamState {
 public:
  using Phase = typename Machine::Phase;
  using Event = typename Machine::Event;
  static constexpr std::size_t kPhases = static_cast<std::size_t>(Phase::kCount);
  static constexpr std::size_t kEvents = static_cast<std::size_t>(Event::kCount);

  // One value of the word: bits 0-7 the phase, 8-15 the flags, 32-63 the generation.
  class Value {
   public:
    constexpr Value() = default;
    constexpr explicit Value(std::uint64_t word) : word_(word) {}
    constexpr Phase GetPhase() const { return static_cast<Phase>(word_ & 0xFF); }
    constexpr std::uint8_t Flags() const { return static_cast<std::uint8_t>(word_ >> 8); }
    constexpr bool Has(std::uint8_t flag) const { return (Flags() & flag) != 0; }
    constexpr std::uint32_t Generation() const { return static_cast<std::uint32_t>(word_ >> 32); }
    constexpr std::uint64_t Word() const { return word_; }
    constexpr bool operator==(const Value&) const = default;

    static constexpr Value Of(Phase phase, std::uint8_t flags, std::uint32_t generation) {
      return Value(static_cast<std::uint64_t>(phase) | std::uint64_t{flags} << 8 |
                   std::uint64_t{generation} << 32);
    }

   private:
    std::uint64_t word_ = 0;
  };

  // The machine's rules, worked out for every pair once, at compile time.
  static constexpr std::array<std::array<TStreamTransition, kEvents>, kPhases> kTable = [] {
    std::array<std::array<TStreamTransition, kEvents>, kPhases> table{};
    for (std::size_t p = 0; p < kPhases; ++p) {
      for (std::size_t e = 0; e < kEvents; ++e) {
        table[p][e] = Machine::Rule(static_cast<Phase>(p), static_cast<Event>(e));
      }
    }
    return table;
  }();

  static constexpr const TStreamTransition& TransitionOf(Phase phase, Event event) {
    return kTable[static_cast<std::size_t>(phase)][static_cast<std::size_t>(event)];
  }
  static constexpr bool IsLegal(Phase phase, Event event) {
    return TransitionOf(phase, event).kind != TStreamTransition::Kind::Illegal;
  }
  // `value` after `event`; an illegal event leaves it as it is.
  static constexpr Value Next(Value value, Event event) {
    const TStreamTransition& t = TransitionOf(value.GetPhase(), event);
    if (t.kind == TStreamTransition::Kind::Illegal) return value;
    const Phase phase =
        t.kind == TStreamTransition::Kind::Move ? static_cast<Phase>(t.to) : value.GetPhase();
    const auto flags = static_cast<std::uint8_t>((value.Flags() | t.set) & ~t.clear);
    return Value::Of(phase, flags, value.Generation() + (t.newStream ? 1 : 0));
  }

  constexpr explicit TStreamState(Phase initial = Phase{}, std::uint8_t flags = 0)
      : word_(Value::Of(initial, flags, 0).Word()) {}

  Value Load() const { return Value(word_.load(std::memory_order_acquire)); }

  // What one event did: the state it met and the state it left (the same
  // when the event could not happen).
  struct Change {
    Value before;
    Value after;
  };

  // Applies `event` to the state as it is now.
  Change Apply(Event event) {
    Value seen = Load();
    while (true) {
      if (!Legal(seen, event)) return {seen, seen};
      const Value next = Next(seen, event);
      if (Exchange(seen, next)) return {seen, next};
    }
  }

  // Applies `event` only while the state is still `seen`; false when it
  // changed since (the caller's decision was made on an older state).
  bool ApplyIf(Value seen, Event event) {
    return Legal(seen, event) && Exchange(seen, Next(seen, event));
  }

 private:
  static bool Legal(Value value, Event event) {
    if (IsLegal(value.GetPhase(), event)) return true;
    detail::IllegalStreamTransition(Machine::kName, Machine::Name(value.GetPhase()),
                                    Machine::Name(event));
    return false;
  }
  // On failure `seen` holds the state found.
  bool Exchange(Value& seen, Value next) {
    std::uint64_t expected = seen.Word();
    if (word_.compare_exchange_strong(expected, next.Word(), std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
      return true;
    }
    seen = Value(expected);
    return false;
  }

  std::atomic<std::uint64_t> word_;
};

}  // namespace vx
