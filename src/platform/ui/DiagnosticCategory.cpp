/*
 * Each diagnostic line becomes a warning of the category, passed through %s so that percent signs
 * stay literal.
 */
#include "platform/ui/DiagnosticCategory.h"

#include "platform/rtl/Diagnostics.h"

namespace vx::ui {

Q_LOGGING_CATEGORY(lcDiagnostics, "vx.diagnostics", QtWarningMsg)

void RouteDiagnosticsToCategory() {
  SetDiagnosticSink([](const std::string& line) { qCWarning(lcDiagnostics, "%s", line.c_str()); });
}

}  // namespace vx::ui
