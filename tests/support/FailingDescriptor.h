#pragma once
// Makes the reads of a file that is open already fail with the system's own
// error: the descriptor that has the file open is made to refer to a folder
// instead (dup2), so that its next pread fails with EISDIR ("Is a directory")
// on the real read path, with no fake in between.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vx::testing_support {

// The process's descriptor that has `path` open; -1 when none has.
inline int DescriptorOf(const std::string& path) {
  const std::filesystem::path wanted = std::filesystem::canonical(path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target == wanted) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

// Points the descriptor that has `path` open at `folder`; whether one had it open.
inline bool MakeReadsFail(const std::string& path, const std::string& folder) {
  const int descriptor = DescriptorOf(path);
  if (descriptor < 0) return false;
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  const bool swapped = ::dup3(directory, descriptor, O_CLOEXEC) == descriptor;
  ::close(directory);
  return swapped;
}

}  // namespace vx::testing_support
