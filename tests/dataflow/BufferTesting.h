/*
 * Test helpers for the dataflow buffers. Real and Memory build a real-valued or a byte buffer from
 * literal values, while ItemsOf and BytesOf copy a buffer's items or raw bytes into vectors that
 * gtest can compare. ScratchFile names a per-process file in the gtest temporary folder, reads and
 * writes its whole contents, and removes it in its destructor.
 */
#pragma once
// Small helpers of the buffer tests: buffers made from literal values, their
// contents as vectors, and a scratch file that is removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "dataflow/SLRealBuffer.h"

namespace vx::testing_buffers {

// The literal values are handed to CreateData as a pointer and a count.
inline IPtr<TSLRealBuffer> Real(std::initializer_list<double> items) {
  return TSLRealBuffer::CreateData(items.begin(), static_cast<std::uint32_t>(items.size()));
}

// Allocates the buffer at the list's size, then copies the bytes one by one through ByteWrite.
inline IPtr<TSLMemoryBuffer> Memory(std::initializer_list<std::uint8_t> bytes) {
  const IPtr<TSLMemoryBuffer> buffer =
      Make<TSLMemoryBuffer>(static_cast<std::uint32_t>(bytes.size()));
  std::uint8_t* target = buffer->ByteWrite();
  for (std::uint8_t byte : bytes) *target++ = byte;
  return buffer;
}

// Copies GetSize items starting at Read.
inline std::vector<double> ItemsOf(TSLRealBuffer& buffer) {
  const double* items = buffer.Read();
  return std::vector<double>(items, items + buffer.GetSize());
}

// Copies GetByteSize bytes, so it sees the raw storage of any buffer type.
inline std::vector<std::uint8_t> BytesOf(TSLGenericBuffer& buffer) {
  const std::uint8_t* bytes = buffer.ByteRead();
  return std::vector<std::uint8_t>(bytes, bytes + buffer.GetByteSize());
}

// A file name in the test's temporary folder, removed when the object goes.
class ScratchFile {
 public:
  // The process id in the name keeps test processes running at the same time off each other's
  // files.
  explicit ScratchFile(const std::string& stem)
      : path_(::testing::TempDir() + stem + "-" + std::to_string(::getpid()) + ".bin") {}
  // Removing a file that was never written just fails, and the result is ignored.
  ~ScratchFile() { std::remove(path_.c_str()); }
  // Copying is deleted so that only one object removes the file.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }
  // A file that cannot be opened reads as an empty vector.
  std::vector<std::uint8_t> Contents() const {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(path_.c_str(), "rb")) {
      for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        bytes.push_back(static_cast<std::uint8_t>(c));
      }
      std::fclose(file);
    }
    return bytes;
  }
  // Opening with "wb" replaces any earlier contents. If the open fails, ASSERT_NE records a fatal
  // failure and returns from Write.
  void Write(const std::vector<std::uint8_t>& bytes) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

 private:
  std::string path_;
};

}  // namespace vx::testing_buffers
