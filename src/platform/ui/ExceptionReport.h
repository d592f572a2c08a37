#pragma once
// The program's default exception handling: an exception that leaves a
// handler of the user-interface thread (an event, a queued main-thread call)
// is reported, and the event loop goes on. The default report shows the
// message in a message box of the program's window, which it does not block;
// tests put a recorder in its place.
//
// A part that keeps failing (a component whose thread fails one step in five
// goes on for hours) has at most one box open: a report of a part whose box
// is still open shows its text in that box, with the count of the reports
// the box has had since it opened ("(and 41 more since this box opened)"),
// instead of opening another. Once the user has closed it, the part's next
// report opens a new one.

#include <exception>
#include <functional>
#include <string>

namespace vx::ui {

using ExceptionReporter = std::function<void(const std::string& message)>;

// Replaces the reporter (null: the message box); answers the previous one.
ExceptionReporter SetExceptionReporter(ExceptionReporter reporter);

// The message of `error`: what() of a standard exception, a fixed text otherwise.
std::string ExceptionMessage(std::exception_ptr error);

// Reports `error` through the reporter. `part` is what it came from (a
// component, or what stands for a thread without one); null: no part, and a
// box of its own. On the user-interface thread only.
void ReportException(std::exception_ptr error, const void* part = nullptr);

}  // namespace vx::ui
