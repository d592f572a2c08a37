#include "platform/rtl/Diagnostics.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "platform/rtl/ClassName.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

struct Channel {
  std::mutex mutex;                            // guards sink
  std::shared_ptr<const DiagnosticSink> sink;  // null: standard error
};

// Never destroyed: a thread may still write while static objects go at exit.
Channel& TheChannel() {
  static Channel& channel = *new Channel;
  return channel;
}

void WriteToStandardError(const std::string& line) {
  const std::string text = line + '\n';
  // One call, so that lines of several threads do not interleave.
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink) {
  auto installed = sink ? std::make_shared<const DiagnosticSink>(std::move(sink)) : nullptr;
  Channel& channel = TheChannel();
  const std::lock_guard guard(channel.mutex);
  std::swap(channel.sink, installed);
  return installed ? *installed : DiagnosticSink();
}

void WriteDiagnostic(std::string_view line) noexcept {
  try {
    std::string oneLine(line);
    for (char& c : oneLine) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    std::shared_ptr<const DiagnosticSink> sink;
    {
      Channel& channel = TheChannel();
      const std::lock_guard guard(channel.mutex);
      sink = channel.sink;
    }
    if (sink) {
      (*sink)(oneLine);
    } else {
      WriteToStandardError(oneLine);
    }
  } catch (...) {  // a line that cannot be written is lost: reporting must not fail its caller
  }
}

std::string CurrentExceptionText() {
  const std::exception_ptr error = std::current_exception();
  if (!error) return "no exception";
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return ClassNameOf(e) + ": " + e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {  // not a failure here: an exception of another kind has no text to show
    return "an exception of unknown type";
  }
}

void DiagnoseGiveUp(std::string_view what) noexcept {
  try {
    WriteDiagnostic(std::string(what) + " gave up: " + CurrentExceptionText());
  } catch (...) {  // a line that cannot be made is lost: reporting must not fail its caller
  }
}

void DiagnoseRefusedPush(std::string_view queue, std::string_view reason) noexcept {
  try {
    WriteDiagnostic(std::string(queue) +
                    " refused a push, its buffer is dropped: " + std::string(reason));
  } catch (...) {  // a line that cannot be made is lost: reporting must not fail its caller
  }
}

}  // namespace vx
