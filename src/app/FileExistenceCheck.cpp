#include "app/FileExistenceCheck.h"

#include <sys/stat.h>

#include <utility>

namespace vx {
namespace {

// A regular file (or a link to one) that the system can tell of: what the
// window takes for an existing file. Waits on the file system.
bool IsExistingFile(const std::string& name) {
  struct stat status {};
  return !name.empty() && ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

TFileExistenceCheck::TFileExistenceCheck(const void* owner, TAnswer answer)
    : owner_(owner), answer_(std::move(answer)) {}

TFileExistenceCheck::~TFileExistenceCheck() {
  if (asking_) asking_->Cancel();
}

void TFileExistenceCheck::Ask(const std::string& name) {
  if (asking_) {
    waiting_ = name;
    return;
  }
  AskNow(name);
}

void TFileExistenceCheck::AskNow(const std::string& name) {
  // The answer runs only while this check lives: the destructor cancels it.
  asking_ = runtime::TBackgroundWork::Run(owner_, "FileCheck", [this, name] {
    const bool exists = IsExistingFile(name);
    return runtime::TBackgroundWork::TAnswer([this, name, exists] { Answered(name, exists); });
  });
}

void TFileExistenceCheck::Answered(const std::string& name, bool exists) {
  asking_ = nullptr;
  if (waiting_) AskNow(*std::exchange(waiting_, std::nullopt));
  answer_(name, exists);
}

}  // namespace vx
