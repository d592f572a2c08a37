/*
 * Sorts the diagnostic channel's lines into kinds by their text and counts them. The constructor
 * installs a sink that counts each line and forwards it to the Qt diagnostics category. It keeps
 * the sink it replaced, and the destructor puts that sink back. Print writes the total, the count
 * of each kind and every distinct non-"other" line with its count. AnyThreadEnded reports whether
 * any line of the ended-thread kind came in.
 */
#include "stress/DiagnosticLines.h"

#include <cstdio>

#include "platform/ui/DiagnosticCategory.h"

namespace vx::stress {

namespace {

// Indexed by Kind, so the order must match the enum's.
constexpr const char* kKindNames[DiagnosticLines::kKinds] = {
    "component threads that ended (\"The thread … gave up\")",
    "steps that failed, the thread going on (\"… failed a step and goes on\")",
    "components stopped after failed steps (\"… failed <f> of its last <n> steps: … stops\")",
    "other lines"};

}  // namespace

DiagnosticLines::Kind DiagnosticLines::KindOf(std::string_view line) {
  // Only the thread loop's own line: "An operation on the thread …" and "Work
  // queued on the thread …" give up one piece of work, and the thread goes on.
  if (line.starts_with("The thread ") && line.find(" gave up: ") != std::string_view::npos) {
    return Kind::kThreadEnded;
  }
  if (line.find(" failed a step and goes on: ") != std::string_view::npos) return Kind::kStepFailed;
  // For example "ALAudioMixer1.Clock failed 10 of its last 20 steps: ALAudioMixer1 stops".
  if (line.find(" of its last ") != std::string_view::npos && line.ends_with(" stops")) {
    return Kind::kComponentStopped;
  }
  return Kind::kOther;
}

DiagnosticLines::DiagnosticLines()
    : previous_(SetDiagnosticSink([this](const std::string& line) {
        Add(line);
        qCWarning(ui::lcDiagnostics, "%s", line.c_str());
      })) {}

DiagnosticLines::~DiagnosticLines() {
  // Restores the sink that was in place before this object, so lines stop reaching a destroyed
  // object.
  SetDiagnosticSink(std::move(previous_));
}

void DiagnosticLines::Add(const std::string& line) {
  const Kind kind = KindOf(line);
  const std::lock_guard guard(mutex_);
  ++counts_[static_cast<std::size_t>(kind)];
  // Only lines of the three listed kinds are kept verbatim, each text once with its count.
  if (kind != Kind::kOther) ++thread_lines_[line];
}

void DiagnosticLines::Print() {
  const std::lock_guard guard(mutex_);
  std::uint64_t total = 0;
  for (const std::uint64_t count : counts_) total += count;
  std::printf("diagnostic lines: %llu\n", static_cast<unsigned long long>(total));
  for (std::size_t kind = 0; kind < kKinds; ++kind) {
    std::printf("  %8llu  %s\n", static_cast<unsigned long long>(counts_[kind]), kKindNames[kind]);
  }
  // std::map prints the kept lines in sorted text order, not in the order they arrived.
  for (const auto& [line, count] : thread_lines_) {
    std::printf("  %8llu  %s\n", static_cast<unsigned long long>(count), line.c_str());
  }
}

bool DiagnosticLines::AnyThreadEnded() {
  const std::lock_guard guard(mutex_);
  return counts_[static_cast<std::size_t>(Kind::kThreadEnded)] != 0;
}

}  // namespace vx::stress
