#pragma once
// The exceptions of the system, under one root. Messages are the texts the
// components show; the run-time errors keep their usual wording.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vx {

// printf-style formatting into a string (the run time's Format).
[[gnu::format(printf, 1, 2)]] std::string Format(const char* pattern, ...);

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// An index or value outside its range; the message names it ("Index out of range = %u").
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
 public:
  explicit EListError(std::int64_t index);
};

// A virtual operation that the object's class does not implement.
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception("Abstract Error") {}
};

// A failed assertion; without a message of its own it says "Echec de l'assertion".
class EAssertionFailed : public Exception {
 public:
  EAssertionFailed() : Exception("Echec de l'assertion") {}
  using Exception::Exception;
};

// Throws EAssertionFailed (with `message` when one is given) unless `condition` holds.
void Assert(bool condition, const char* message = nullptr);

// Memory that could not be had.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

// An object asked for an interface it does not implement, or taken for a kind it is not.
class EIntfCastError : public Exception {
 public:
  EIntfCastError() : Exception("Interface not supported") {}
  using Exception::Exception;
};

// A floating-point division by zero.
class EZeroDivide : public Exception {
 public:
  EZeroDivide() : Exception("Floating point division by zero") {}
};

// An integer division by zero.
class EDivByZero : public Exception {
 public:
  EDivByZero() : Exception("Division by zero") {}
};

// File-stream failures: a file that cannot be created or opened, a read or a
// write that cannot transfer all of its bytes.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
 public:
  EReadError() : EStreamError("Stream read error") {}
};
class EWriteError : public EStreamError {
 public:
  EWriteError() : EStreamError("Stream write error") {}
};

// A text that cannot be converted to the value asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A stored document that cannot be read back (missing class, wrong kind of value).
class ESerializationError : public Exception {
 public:
  using Exception::Exception;
};

// Device and file failures of the components: "%s - %u - %x" with the text and the
// code in decimal and in hexadecimal (capital digits, as the run time's Format writes them).
class ESLException : public Exception {
 public:
  ESLException(const std::string& text, std::uint32_t code);
  // The parts of the message, for a report that adds to the text and keeps the code.
  const std::string& Text() const { return text_; }
  std::uint32_t Code() const { return code_; }

 private:
  std::string text_;
  std::uint32_t code_;
};

// Failures of the pin library (links and deliveries).
class EOWException : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vx
