#include "stress/StackDump.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vx::stress {

namespace {

// gdb stands a process still for as long as it reads symbols; one that
// takes longer than this is given up.
constexpr std::chrono::seconds kGdbLimit{180};
constexpr std::size_t kProjectFrames = 4;
constexpr std::size_t kFunctionWidth = 90;

std::string FindGdb() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/gdb";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string ReadWhole(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for `child`; kills it when it outlives kGdbLimit. Answers whether it ended by itself.
bool AwaitChild(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + kGdbLimit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The function a frame line of gdb's backtrace names ("#3  0x… in f (…) at …"
// or "#0  f (…) at …"), without its arguments; empty for any other line.
std::string FrameFunction(const std::string& line) {
  if (line.empty() || line.front() != '#') return {};
  std::size_t at = line.find_first_of(' ');
  if (at == std::string::npos) return {};
  at = line.find_first_not_of(' ', at);
  if (at == std::string::npos) return {};
  if (line.compare(at, 2, "0x") == 0) {
    const std::size_t in = line.find(" in ", at);
    if (in == std::string::npos) return {};
    at = in + 4;
  }
  const std::size_t end = line.find(" (", at);
  std::string function = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
  if (function.size() > kFunctionWidth) function = function.substr(0, kFunctionWidth) + "…";
  return function;
}

// The thread a header line of gdb's backtrace names
// ('Thread 3 (Thread 0x… (LWP 12) "name"):'): its name, else its LWP; empty
// for any other line.
std::string ThreadOf(const std::string& line) {
  if (line.rfind("Thread ", 0) != 0 || line.size() < 2 ||
      line.compare(line.size() - 2, 2, "):") != 0) {
    return {};
  }
  const std::size_t open = line.find('"');
  const std::size_t close = line.rfind('"');
  if (open != std::string::npos && close > open) return line.substr(open + 1, close - open - 1);
  const std::size_t lwp = line.find("(LWP ");
  return lwp != std::string::npos ? line.substr(lwp + 1, line.find(')', lwp) - lwp - 1) : line;
}

}  // namespace

bool CanDumpStacks() {
  return !FindGdb().empty();
}

std::string DumpStacks(const std::string& file) {
  const std::string gdb = FindGdb();
  if (gdb.empty()) return "no stacks: gdb is not installed\n";
  const std::string pid = std::to_string(::getpid());
  // Attached first, symbols read after: the stacks are those of the moment
  // the dump was asked for, not of when the symbols were read.
  std::vector<std::string> args = {gdb,
                                   "-batch",
                                   "-nx",
                                   "-ex",
                                   "set pagination off",
                                   "-ex",
                                   "attach " + pid,
                                   "-ex",
                                   "thread apply all bt"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  const int error = posix_spawn(&child, gdb.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return "no stacks: gdb could not be started (" + std::to_string(error) + ")\n";
  if (!AwaitChild(child)) return "no stacks: gdb did not end within its limit\n";
  return ReadWhole(file);
}

std::string SummarizeStacks(const std::string& dump) {
  std::ostringstream summary;
  std::string thread;
  std::string innermost;
  std::vector<std::string> project;
  const auto flush = [&] {
    if (!thread.empty() && !project.empty()) {
      summary << "    " << thread << ": in " << innermost;
      for (const std::string& function : project) summary << " < " << function;
      summary << '\n';
    }
    innermost.clear();
    project.clear();
  };
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    if (std::string named = ThreadOf(line); !named.empty()) {
      flush();
      thread = std::move(named);
      continue;
    }
    const std::string function = FrameFunction(line);
    if (function.empty()) continue;
    if (innermost.empty()) innermost = function;
    if (function.rfind("vx::", 0) == 0 && project.size() < kProjectFrames) {
      project.push_back(function);
    }
  }
  flush();
  const std::string text = summary.str();
  return text.empty() ? "    (no thread in the project's code)\n" : text;
}

}  // namespace vx::stress
