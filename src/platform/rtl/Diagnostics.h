#pragma once
// The program's one diagnostic channel: a line for each failure that nobody
// would see otherwise (a device that fails, a `catch (...)` that gives up, a
// push that is refused), written through one replaceable sink. By default the
// sink writes the line to standard error; the program routes the channel into
// its Qt logging category (platform/ui/DiagnosticCategory.h), and tests put a
// recorder in its place. A working program in normal use writes nothing.
//
// Threads: any thread may write a line or replace the sink. A line goes to the
// sink installed when it is written, called outside the channel's lock, so a
// replaced sink may still be finishing a line on another thread. Writing
// never throws and never waits for another thread (the user-interface thread
// included); a line that cannot be written is lost.

#include <functional>
#include <string>
#include <string_view>

namespace vx {

// Receives one line, without its line break.
using DiagnosticSink = std::function<void(const std::string& line)>;

// Replaces the sink (null: standard error); answers the previous one.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);

// Writes `line` through the sink; a line break inside it becomes a space.
void WriteDiagnostic(std::string_view line) noexcept;

// The exception being handled, as a line shows it: "ERangeError: Index out of
// range = 5" under the project's root, what() of another standard exception,
// a fixed text otherwise.
std::string CurrentExceptionText();

// Inside a catch handler that gives up: writes "<what> gave up: <the
// exception's text>", `what` naming the work that failed.
void DiagnoseGiveUp(std::string_view what) noexcept;

// A queue that refused a push, whose buffer is dropped: writes "<queue>
// refused a push, its buffer is dropped: <reason>".
void DiagnoseRefusedPush(std::string_view queue, std::string_view reason) noexcept;

}  // namespace vx
