#pragma once
// The program's default exception handling: an exception that leaves a
// handler of the user-interface thread (an event, a queued main-thread call)
// is reported, and the event loop goes on. The default report shows the
// message in a message box of the program's window, which it does not block;
// tests put a recorder in its place.

#include <exception>
#include <functional>
#include <string>

namespace vx::ui {

using ExceptionReporter = std::function<void(const std::string& message)>;

// Replaces the reporter (null: the message box); answers the previous one.
ExceptionReporter SetExceptionReporter(ExceptionReporter reporter);

// The message of `error`: what() of a standard exception, a fixed text otherwise.
std::string ExceptionMessage(std::exception_ptr error);

// Reports `error` through the reporter. On the user-interface thread only.
void ReportException(std::exception_ptr error);

}  // namespace vx::ui
