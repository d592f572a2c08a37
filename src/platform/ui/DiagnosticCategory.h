#pragma once
// The window side of the diagnostic channel (platform/rtl/Diagnostics.h): the
// Qt logging category "vx.diagnostics". The program routes the channel into
// it, so that every diagnostic line, from the devices' threads as from the
// user-interface thread, passes through Qt's message handling as a warning
// of that category (filtered by QT_LOGGING_RULES, shaped by
// QT_MESSAGE_PATTERN). Any thread.

#include <QLoggingCategory>

namespace vx::ui {

Q_DECLARE_LOGGING_CATEGORY(lcDiagnostics)

// Makes the category the channel's sink.
void RouteDiagnosticsToCategory();

}  // namespace vx::ui
