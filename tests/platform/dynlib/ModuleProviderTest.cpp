/*
 * Tests that LoadModuleGuarded hands back the x87 control word and MXCSR as they were before a
 * provider's Load changed them. It does so whether Load returns or throws, and a throwing Load
 * yields a null handle instead of an exception. SystemModules is checked against a missing library
 * name, a symbol lookup in the C library and a missing symbol. A last test checks that
 * SetProcessEnvironment overwrites a variable that is already set.
 */
#include "platform/dynlib/ModuleProvider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/dynlib/FloatingPointGuard.h"

namespace vx::dynlib {
namespace {

// A provider whose "library initialisation" tampers with the floating-point
// controls, leaves an exception pending and may throw.
class TamperingModules final : public ModuleProvider {
 public:
  explicit TamperingModules(bool fail) : fail_(fail) {}
  ModuleHandle Load(const char*) override {
    WriteX87ControlWord(0x0000);       // all exceptions unmasked, single precision
    WriteMxcsr(0x0001 | 0x6000);       // invalid flag pending, round toward zero
    if (fail_) throw std::runtime_error("initialisation failed");
    // The provider returns itself as the handle, so the test can check that the guarded load
    // passes the handle through.
    return this;
  }
  Symbol Lookup(ModuleHandle, const char*) override { return nullptr; }
  void Release(ModuleHandle) override {}

 private:
  bool fail_;
};

TEST(ModuleProvider, LoadKeepsTheFloatingPointControls) {
  for (bool fail : {false, true}) {
    const std::uint16_t x87Before = ReadX87ControlWord();
    // The low six bits are cleared before saving, so the later read must equal the saved controls
    // with those bits zero.
    const std::uint32_t mxcsrBefore = ReadMxcsr() & ~0x3Fu;
    TamperingModules modules(fail);
    const ModuleHandle handle = LoadModuleGuarded(modules, "tampering.so");
    // For the throwing provider the guarded load returns null instead of letting the exception
    // out.
    EXPECT_EQ(handle, fail ? nullptr : static_cast<ModuleHandle>(&modules));
    EXPECT_EQ(ReadX87ControlWord(), x87Before);
    EXPECT_EQ(ReadMxcsr(), mxcsrBefore) << "controls restored, pending flags cleared";
  }
}

TEST(ModuleProvider, SystemLoaderFindsNothingUnderAMissingName) {
  SystemModules modules;
  EXPECT_EQ(LoadModuleGuarded(modules, "no-such-library-7.0.dll"), nullptr);
  EXPECT_EQ(modules.Lookup(nullptr, "anything"), nullptr);
}

TEST(ModuleProvider, SystemLoaderLooksUpEntries) {
  SystemModules modules;
  // The soname of the GNU C library, so this test needs a system that has it.
  ModuleHandle libc = modules.Load("libc.so.6");
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(modules.Lookup(libc, "malloc"), nullptr);
  EXPECT_EQ(modules.Lookup(libc, "no_such_entry_anywhere"), nullptr);
  modules.Release(libc);
}

TEST(ModuleProvider, SetsTheProcessEnvironment) {
  SetProcessEnvironment("VX_TEST_VARIABLE", "first");
  // The second call replaces the first value instead of keeping it.
  SetProcessEnvironment("VX_TEST_VARIABLE", "second");
  EXPECT_STREQ(std::getenv("VX_TEST_VARIABLE"), "second");
}

}  // namespace
}  // namespace vx::dynlib
