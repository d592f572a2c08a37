#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Diagnostics.h"
#include "platform/ui/DiagnosticCategory.h"

namespace vx::ui {
namespace {

struct Message {
  QtMsgType type;
  std::string category;
  std::string text;
  bool operator==(const Message&) const = default;
};

std::vector<Message> handled;  // on the test's threads, one after another

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  handled.push_back({type, context.category, text.toStdString()});
}

// Lines from the platform layers, on any thread, reach Qt's message handling
// as warnings of the category, as they stand.
TEST(DiagnosticCategory, TheChannelWritesWarningsOfTheCategory) {
  handled.clear();
  const DiagnosticSink before = SetDiagnosticSink(nullptr);
  RouteDiagnosticsToCategory();
  const QtMessageHandler previous = qInstallMessageHandler(Record);
  WriteDiagnostic("ALSA capture device \"default\": snd_pcm_open failed: No such device (-19)");
  std::thread([] { WriteDiagnostic("50% of \"x\" %s"); }).join();
  qInstallMessageHandler(previous);
  SetDiagnosticSink(before);
  const std::vector<Message> expected = {
      {QtWarningMsg, "vx.diagnostics",
       "ALSA capture device \"default\": snd_pcm_open failed: No such device (-19)"},
      {QtWarningMsg, "vx.diagnostics", "50% of \"x\" %s"}};
  EXPECT_EQ(handled, expected);
}

}  // namespace
}  // namespace vx::ui
