/*
 * Holds bit-exact tests of the vector arithmetic entries. They cover the order of argument checks,
 * zero-divisor handling, subtraction operand order, and rounding once from extended precision.
 * They also cover float elements, the shortcuts for identity and zero constants, zero divisors
 * within vectors, and complex division, products and sums. A death test shows that huge complex
 * lengths are processed rather than refused. The Bits helpers turn values into integer patterns so
 * that signed zeros and NaN payloads compare exactly.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "vectormath/float/Arithmetic.h"

namespace vx::vm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The bit pattern the tests expect for a zero dividend over a zero divisor.
constexpr std::uint64_t kDefaultNaNBits = 0xFFF8000000000000;

// Comparing bit patterns separates -0 from +0 and lets identical NaNs compare equal.
std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
std::uint32_t Bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

std::vector<std::uint64_t> Bits(const std::vector<double>& v) {
  std::vector<std::uint64_t> bits;
  for (double x : v) bits.push_back(Bits(x));
  return bits;
}

std::vector<std::uint64_t> Bits(const std::vector<Complex64f>& v) {
  std::vector<std::uint64_t> bits;
  // A complex value is flattened as its real bits followed by its imaginary bits.
  for (const Complex64f& z : v) bits.insert(bits.end(), {Bits(z.re), Bits(z.im)});
  return bits;
}

// Pointers in argument order (-8), then len (-6); the complex vector additions
// and subtraction test len before their pointers. Nothing is written on failure.
TEST(Arithmetic, ChecksPointersThenLengthAndWritesNothing) {
  // Three 64-byte slots, one for each pointer position an entry can take.
  alignas(16) std::array<std::uint8_t, 3 * 64> bytes;
  int nil = 0;  // 1-based position of the pointer argument passed as nil
  // The first argument only fixes T. Position k maps to slot k - 1, unless k is the nil position;
  // for example, with nil = 2 the second pointer is null and the others stay valid.
  auto at = [&]<class T>(T*, int position) -> T* {
    return position == nil ? nullptr : reinterpret_cast<T*>(bytes.data() + 64 * (position - 1));
  };
  // Typed null pointers that serve only to pick T in at.
  const double* cd = nullptr;
  const float* cf = nullptr;
  const Complex64f* cc = nullptr;
  double* d = nullptr;
  float* f = nullptr;
  Complex64f* c = nullptr;
  const Complex64f z{3, 4};
  struct Case {
    const char* name;
    // The number of pointer arguments, so the loop below nulls each one in turn.
    int pointers;
    // Set for the entries that check len before their pointers.
    bool lengthFirst;
    std::function<VectorStatus(int len)> call;
  };
  const Case cases[] = {
      {"Add_64f", 3, false, [&](int n) { return ippsAdd_64f(at(cd, 1), at(cd, 2), at(d, 3), n); }},
      {"Add_64f_I", 2, false, [&](int n) { return ippsAdd_64f_I(at(cd, 1), at(d, 2), n); }},
      {"Add_64fc", 3, true, [&](int n) { return ippsAdd_64fc(at(cc, 1), at(cc, 2), at(c, 3), n); }},
      {"Add_64fc_I", 2, true, [&](int n) { return ippsAdd_64fc_I(at(cc, 1), at(c, 2), n); }},
      {"Sub_64f_I", 2, false, [&](int n) { return ippsSub_64f_I(at(cd, 1), at(d, 2), n); }},
      {"Sub_32f_I", 2, false, [&](int n) { return ippsSub_32f_I(at(cf, 1), at(f, 2), n); }},
      {"Sub_64fc_I", 2, true, [&](int n) { return ippsSub_64fc_I(at(cc, 1), at(c, 2), n); }},
      {"Mul_64f", 3, false, [&](int n) { return ippsMul_64f(at(cd, 1), at(cd, 2), at(d, 3), n); }},
      {"Mul_32f", 3, false, [&](int n) { return ippsMul_32f(at(cf, 1), at(cf, 2), at(f, 3), n); }},
      {"Mul_64f_I", 2, false, [&](int n) { return ippsMul_64f_I(at(cd, 1), at(d, 2), n); }},
      {"Mul_32f_I", 2, false, [&](int n) { return ippsMul_32f_I(at(cf, 1), at(f, 2), n); }},
      {"Mul_64fc_I", 2, false, [&](int n) { return ippsMul_64fc_I(at(cc, 1), at(c, 2), n); }},
      {"Div_64f_I", 2, false, [&](int n) { return ippsDiv_64f_I(at(cd, 1), at(d, 2), n); }},
      {"Div_64fc_I", 2, false, [&](int n) { return ippsDiv_64fc_I(at(cc, 1), at(c, 2), n); }},
      {"AddC_64f", 2, false, [&](int n) { return ippsAddC_64f(at(cd, 1), 3, at(d, 2), n); }},
      {"AddC_64f_I", 1, false, [&](int n) { return ippsAddC_64f_I(3, at(d, 1), n); }},
      {"AddC_64fc", 2, false, [&](int n) { return ippsAddC_64fc(at(cc, 1), z, at(c, 2), n); }},
      {"AddC_64fc_I", 1, false, [&](int n) { return ippsAddC_64fc_I(z, at(c, 1), n); }},
      {"SubC_64f", 2, false, [&](int n) { return ippsSubC_64f(at(cd, 1), 3, at(d, 2), n); }},
      {"SubC_64f_I", 1, false, [&](int n) { return ippsSubC_64f_I(3, at(d, 1), n); }},
      {"SubC_64fc", 2, false, [&](int n) { return ippsSubC_64fc(at(cc, 1), z, at(c, 2), n); }},
      {"SubC_64fc_I", 1, false, [&](int n) { return ippsSubC_64fc_I(z, at(c, 1), n); }},
      {"SubCRev_64f", 2, false, [&](int n) { return ippsSubCRev_64f(at(cd, 1), 3, at(d, 2), n); }},
      {"SubCRev_64fc", 2, false,
       [&](int n) { return ippsSubCRev_64fc(at(cc, 1), z, at(c, 2), n); }},
      {"MulC_64f", 2, false, [&](int n) { return ippsMulC_64f(at(cd, 1), 3, at(d, 2), n); }},
      {"MulC_64f_I", 1, false, [&](int n) { return ippsMulC_64f_I(3, at(d, 1), n); }},
      {"MulC_32f_I", 1, false, [&](int n) { return ippsMulC_32f_I(3, at(f, 1), n); }},
      {"MulC_64fc", 2, false, [&](int n) { return ippsMulC_64fc(at(cc, 1), z, at(c, 2), n); }},
      {"MulC_64fc_I", 1, false, [&](int n) { return ippsMulC_64fc_I(z, at(c, 1), n); }},
      {"DivC_64f", 2, false, [&](int n) { return ippsDivC_64f(at(cd, 1), 3, at(d, 2), n); }},
      {"DivC_64f_I", 1, false, [&](int n) { return ippsDivC_64f_I(3, at(d, 1), n); }},
      {"DivC_64fc", 2, false, [&](int n) { return ippsDivC_64fc(at(cc, 1), z, at(c, 2), n); }},
      {"DivC_64fc_I", 1, false, [&](int n) { return ippsDivC_64fc_I(z, at(c, 1), n); }},
      // The shortcuts of the real constants come after the checks.
      {"AddC_64f by 0", 2, false, [&](int n) { return ippsAddC_64f(at(cd, 1), 0, at(d, 2), n); }},
      {"AddC_64f_I by 0", 1, false, [&](int n) { return ippsAddC_64f_I(0, at(d, 1), n); }},
      {"SubC_64f_I by 0", 1, false, [&](int n) { return ippsSubC_64f_I(0, at(d, 1), n); }},
      {"MulC_64f by 0", 2, false, [&](int n) { return ippsMulC_64f(at(cd, 1), 0, at(d, 2), n); }},
      {"MulC_64f_I by 1", 1, false, [&](int n) { return ippsMulC_64f_I(1, at(d, 1), n); }},
      {"MulC_32f_I by 0", 1, false, [&](int n) { return ippsMulC_32f_I(0, at(f, 1), n); }},
      {"DivC_64f by inf", 2, false,
       [&](int n) { return ippsDivC_64f(at(cd, 1), kInf, at(d, 2), n); }},
  };
  for (const Case& k : cases) {
    // A sentinel fill, renewed for each case, that is checked at the end to show failed calls
    // wrote nothing.
    bytes.fill(0x3C);
    for (nil = 1; nil <= k.pointers; ++nil) {
      EXPECT_EQ(k.call(1), kStsNullPtrErr) << k.name << " nil " << nil;
      // Length 0 with a null pointer tells the two orders apart: length-first entries report a
      // size error.
      EXPECT_EQ(k.call(0), k.lengthFirst ? kStsSizeErr : kStsNullPtrErr)
          << k.name << " nil " << nil;
    }
    // Zero matches no position, so every pointer is valid for the length checks.
    nil = 0;
    EXPECT_EQ(k.call(0), kStsSizeErr) << k.name;
    EXPECT_EQ(k.call(-1), kStsSizeErr) << k.name;
    // The most negative int is refused like any other negative length.
    EXPECT_EQ(k.call(std::numeric_limits<std::int32_t>::min()), kStsSizeErr) << k.name;
    // Every byte of all three slots must still hold the sentinel.
    for (std::uint8_t b : bytes) ASSERT_EQ(b, 0x3C) << k.name;
  }
}

// A zero divisor constant is tested after the pointers and the length.
TEST(Arithmetic, ZeroDivisorConstantIsRefusedLast) {
  std::vector<double> src = {5}, dst = {7};
  std::vector<Complex64f> csrc = {{5, 6}}, cdst = {{7, 8}};
  // A complex zero carries the signed zero in either its real or its imaginary part.
  for (double zero : {0.0, -0.0}) {
    for (const Complex64f czero : {Complex64f{zero, 0}, Complex64f{0, zero}}) {
      EXPECT_EQ(ippsDivC_64f(src.data(), zero, dst.data(), 1), kStsDivByZeroErr);
      // Null pointers and a zero length take precedence over the zero divisor.
      EXPECT_EQ(ippsDivC_64f(nullptr, zero, dst.data(), 1), kStsNullPtrErr);
      EXPECT_EQ(ippsDivC_64f(src.data(), zero, dst.data(), 0), kStsSizeErr);
      EXPECT_EQ(ippsDivC_64f_I(zero, dst.data(), 1), kStsDivByZeroErr);
      EXPECT_EQ(ippsDivC_64f_I(zero, nullptr, 1), kStsNullPtrErr);
      EXPECT_EQ(ippsDivC_64fc(csrc.data(), czero, cdst.data(), 1), kStsDivByZeroErr);
      EXPECT_EQ(ippsDivC_64fc(csrc.data(), czero, nullptr, 1), kStsNullPtrErr);
      EXPECT_EQ(ippsDivC_64fc_I(czero, cdst.data(), 1), kStsDivByZeroErr);
      EXPECT_EQ(ippsDivC_64fc_I(czero, cdst.data(), 0), kStsSizeErr);
    }
  }
  // None of the refused calls touched the destinations.
  EXPECT_EQ(dst, std::vector<double>{7});
  EXPECT_EQ(cdst, (std::vector<Complex64f>{{7, 8}}));
  // A tiny nonzero complex constant is not zero: its squared magnitude is held
  // in extended range.
  EXPECT_EQ(ippsDivC_64fc(csrc.data(), {0x1p-600, 0}, cdst.data(), 1), kStsOk);
  // Worked: 5 / 2^-600 = 5·2^600 = 0x1.4p+602 and 6·2^600 = 0x1.8p+602. The squared magnitude
  // 2^-1200 lies below the smallest double.
  EXPECT_EQ(cdst, (std::vector<Complex64f>{{0x1.4p+602, 0x1.8p+602}}));
}

TEST(Arithmetic, SubtractionOrder) {
  std::vector<double> d = {10, 20};
  // The temporary vectors live until the end of the full expression, so their data stays valid
  // during the call.
  ASSERT_EQ(ippsSub_64f_I(std::vector<double>{1, 2}.data(), d.data(), 2), kStsOk);
  // The in-place form computes srcDst - src: 10 - 1 = 9 and 20 - 2 = 18.
  EXPECT_EQ(d, (std::vector<double>{9, 18}));
  std::vector<float> f = {10, 20};
  ASSERT_EQ(ippsSub_32f_I(std::vector<float>{1, 2}.data(), f.data(), 2), kStsOk);
  EXPECT_EQ(f, (std::vector<float>{9, 18}));
  std::vector<Complex64f> c = {{10, 20}};
  ASSERT_EQ(ippsSub_64fc_I(std::vector<Complex64f>{{1, 2}}.data(), c.data(), 1), kStsOk);
  EXPECT_EQ(c, (std::vector<Complex64f>{{9, 18}}));

  const std::vector<double> x = {1, 2};
  std::vector<double> out(2);
  ASSERT_EQ(ippsSubCRev_64f(x.data(), 10, out.data(), 2), kStsOk);
  // SubCRev computes val - src (10 - 1 = 9), while SubC below computes src - val (1 - 10 = -9).
  EXPECT_EQ(out, (std::vector<double>{9, 8}));
  ASSERT_EQ(ippsSubC_64f(x.data(), 10, out.data(), 2), kStsOk);
  EXPECT_EQ(out, (std::vector<double>{-9, -8}));
  d = {1, 2};
  ASSERT_EQ(ippsSubC_64f_I(10, d.data(), 2), kStsOk);
  EXPECT_EQ(d, (std::vector<double>{-9, -8}));

  const std::vector<Complex64f> z = {{1, 2}};
  std::vector<Complex64f> zout(1);
  ASSERT_EQ(ippsSubCRev_64fc(z.data(), {10, 20}, zout.data(), 1), kStsOk);
  EXPECT_EQ(zout[0], (Complex64f{9, 18}));
  ASSERT_EQ(ippsSubC_64fc(z.data(), {10, 20}, zout.data(), 1), kStsOk);
  EXPECT_EQ(zout[0], (Complex64f{-9, -18}));
  zout = z;
  ASSERT_EQ(ippsSubC_64fc_I({10, 20}, zout.data(), 1), kStsOk);
  EXPECT_EQ(zout[0], (Complex64f{-9, -18}));
}

// Each real form over the same operands, out of place and in place, against
// the expected bits. The operands are chosen so that an element computed in
// double, or rounded twice through double, lands on the other neighbour.
TEST(Arithmetic, RealElementsAreRoundedOnceFromExtended) {
  struct Case {
    bool product;
    double x, y, expected;
  };
  const Case cases[] = {
      // 1 + 2^-53 + 2^-78 is a tie in extended precision: ties to even gives 1.
      {false, 1.0, 0x1.0000002p-53, 1.0},
      {false, kInf, -1, kInf},
      {false, 0x1p-1074, 0x1p-1074, 0x1p-1073},
      {true, 0x1.7d521e9146f66p+0, 0x1.c49f176c21677p+0, 0x1.5118fb6e7755ep+1},
      {true, -3, 0.5, -1.5},
  };
  for (const Case& k : cases) {
    std::vector<double> out(1), inPlace = {k.y};
    // Function pointers are picked per case so that all three forms share one expected result.
    const auto vectorForm = k.product ? ippsMul_64f : ippsAdd_64f;
    const auto inPlaceForm = k.product ? ippsMul_64f_I : ippsAdd_64f_I;
    const auto constantForm = k.product ? ippsMulC_64f : ippsAddC_64f;
    ASSERT_EQ(vectorForm(&k.x, &k.y, out.data(), 1), kStsOk);
    EXPECT_EQ(Bits(out[0]), Bits(k.expected)) << k.x << " " << k.y;
    ASSERT_EQ(inPlaceForm(&k.x, inPlace.data(), 1), kStsOk);
    EXPECT_EQ(Bits(inPlace[0]), Bits(k.expected)) << k.x << " " << k.y;
    // Here x is the vector element and y is passed as the constant.
    ASSERT_EQ(constantForm(&k.x, k.y, out.data(), 1), kStsOk);
    EXPECT_EQ(Bits(out[0]), Bits(k.expected)) << k.x << " " << k.y << " as a constant";
  }
  // Differences and reversed differences take the same rounding.
  double x = 1.0;
  // 1 - negative is the same tied sum as the first case, so every form must give 1.0.
  const double negative = -0x1.0000002p-53;
  ASSERT_EQ(ippsSub_64f_I(&negative, &x, 1), kStsOk);
  EXPECT_EQ(x, 1.0);
  const double one = 1.0;
  // SubC subtracts the constant from the element; SubCRev below subtracts the element from the
  // constant; both compute 1 - negative.
  ASSERT_EQ(ippsSubC_64f(&one, negative, &x, 1), kStsOk);
  EXPECT_EQ(x, 1.0);
  ASSERT_EQ(ippsSubCRev_64f(&negative, 1.0, &x, 1), kStsOk);
  EXPECT_EQ(x, 1.0);
  // A quotient by a vector: extended division then rounding, not a double division.
  x = 0x1.4e74ea48615cdp+0;
  const double divisor = 0x1.d5647e42556d4p+0;
  ASSERT_EQ(ippsDiv_64f_I(&divisor, &x, 1), kStsOk);
  EXPECT_EQ(Bits(x), Bits(0x1.6cd0d9d257356p-1));
}

TEST(Arithmetic, FloatElements) {
  const std::vector<float> a = {1.5f, -2, 0x1p-149f, 3e38f};
  const std::vector<float> b = {2, 0.25f, 0.5f, 1};
  std::vector<float> out(4);
  ASSERT_EQ(ippsMul_32f(a.data(), b.data(), out.data(), 4), kStsOk);
  // Worked: 0x1p-149 · 0.5 = 2^-150, and 3e38 · 1 stays finite.
  EXPECT_EQ(out, (std::vector<float>{3, -0.5f, 0, 3e38f}));  // 2^-150 ties to even: 0
  std::vector<float> inPlace = b;
  ASSERT_EQ(ippsMul_32f_I(a.data(), inPlace.data(), 4), kStsOk);
  EXPECT_EQ(inPlace, out);
  inPlace = a;
  ASSERT_EQ(ippsSub_32f_I(b.data(), inPlace.data(), 4), kStsOk);
  // Worked: 0x1p-149 - 0.5 rounds to -0.5, and 3e38 - 1 stays 3e38.
  EXPECT_EQ(inPlace, (std::vector<float>{-0.5f, -2.25f, -0.5f, 3e38f}));
  inPlace = a;
  ASSERT_EQ(ippsMulC_32f_I(-4, inPlace.data(), 4), kStsOk);
  EXPECT_EQ(inPlace[0], -6);
  EXPECT_EQ(inPlace[1], 8);
  // Worked: -4 · 2^-149 = -2^-147, which is the sign bit plus a mantissa of 4.
  EXPECT_EQ(Bits(inPlace[2]), 0x80000004u);
}

// A real identity constant copies or leaves the vector alone, so -0 and NaN
// bits survive; a real zero factor stores +0 over everything. The complex
// constants take no shortcut.
TEST(Arithmetic, ZeroAndOneConstants) {
  // A NaN whose exact bits must survive the identity shortcuts.
  const double nan = std::bit_cast<double>(std::uint64_t{0x7FF4000000000001});
  const std::vector<double> src = {-0.0, kInf, nan, 1};
  // The 7.0 prefill means a copy has to overwrite every element.
  std::vector<double> out(4, 7.0);
  std::vector<double> inPlace = src;
  using Bits64 = std::vector<std::uint64_t>;
  const Bits64 zeros(4, 0);

  ASSERT_EQ(ippsAddC_64f(src.data(), 0.0, out.data(), 4), kStsOk);
  // Plain arithmetic would turn -0 + 0 into +0, so matching bits show the source was copied.
  EXPECT_EQ(Bits(out), Bits(src));
  ASSERT_EQ(ippsAddC_64f_I(-0.0, inPlace.data(), 4), kStsOk);
  EXPECT_EQ(Bits(inPlace), Bits(src));
  ASSERT_EQ(ippsSubC_64f(src.data(), -0.0, out.data(), 4), kStsOk);
  EXPECT_EQ(Bits(out), Bits(src));
  ASSERT_EQ(ippsSubC_64f_I(0.0, inPlace.data(), 4), kStsOk);
  EXPECT_EQ(Bits(inPlace), Bits(src));
  ASSERT_EQ(ippsMulC_64f(src.data(), 1.0, out.data(), 4), kStsOk);
  EXPECT_EQ(Bits(out), Bits(src));
  ASSERT_EQ(ippsMulC_64f_I(1.0, inPlace.data(), 4), kStsOk);
  EXPECT_EQ(Bits(inPlace), Bits(src));
  ASSERT_EQ(ippsDivC_64f(src.data(), 1.0, out.data(), 4), kStsOk);
  EXPECT_EQ(Bits(out), Bits(src));

  std::vector<double> minusZero = {-0.0};
  // A constant that is not an identity does real arithmetic: -0 + 1 = 1.
  ASSERT_EQ(ippsAddC_64f_I(1.0, minusZero.data(), 1), kStsOk);
  EXPECT_EQ(minusZero[0], 1.0);

  for (double zero : {0.0, -0.0}) {
    out.assign(4, 7.0);
    ASSERT_EQ(ippsMulC_64f(src.data(), zero, out.data(), 4), kStsOk);
    // +0 is stored even for -0, inf, NaN and a negative source, where IEEE products would give -0
    // or NaN, whatever the sign of the zero.
    EXPECT_EQ(Bits(out), zeros);
    inPlace = src;
    ASSERT_EQ(ippsMulC_64f_I(zero, inPlace.data(), 4), kStsOk);
    EXPECT_EQ(Bits(inPlace), zeros);
    std::vector<float> floats = {-0.0f, std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), -1};
    ASSERT_EQ(ippsMulC_32f_I(static_cast<float>(zero), floats.data(), 4), kStsOk);
    for (float v : floats) EXPECT_EQ(Bits(v), 0u);
  }
  // An infinite divisor makes the reciprocal a zero factor.
  for (double infinity : {kInf, -kInf}) {
    out.assign(4, 7.0);
    // The reciprocal of ±inf is a zero factor, so +0 is stored for either sign of the divisor.
    ASSERT_EQ(ippsDivC_64f(src.data(), infinity, out.data(), 4), kStsOk);
    EXPECT_EQ(Bits(out), zeros);
    inPlace = src;
    ASSERT_EQ(ippsDivC_64f_I(infinity, inPlace.data(), 4), kStsOk);
    EXPECT_EQ(Bits(inPlace), zeros);
  }

  // No shortcut for complex constants: -0 + 0 is +0, and 0 * inf is NaN.
  std::vector<Complex64f> z = {{-0.0, -0.0}};
  ASSERT_EQ(ippsAddC_64fc_I({0, 0}, z.data(), 1), kStsOk);
  // Each part adds -0 + 0 = +0.
  EXPECT_EQ(Bits(z), (Bits64{0, 0}));
  z = {{kInf, 1}};
  ASSERT_EQ(ippsMulC_64fc_I({0, 0}, z.data(), 1), kStsOk);
  // Worked: (inf + i)·0 gives inf·0 in both parts, so both parts are NaN.
  EXPECT_TRUE(std::isnan(z[0].re) && std::isnan(z[0].im));
  // Nor for the reversed subtraction: 0 - (-0) is +0.
  ASSERT_EQ(ippsSubCRev_64f(src.data(), 0.0, out.data(), 1), kStsOk);
  EXPECT_EQ(Bits(out[0]), 0u);
}

TEST(Arithmetic, DivisionByVectorSubstitutesForZeroDivisors) {
  const std::vector<double> divisors = {2, 0, 0, 0, -0.0, 4};
  std::vector<double> x = {1, 1, -1, 0, -kInf, -2};
  // All elements are still written. A zero divisor of either sign gives an infinity with the
  // dividend's sign, or the NaN for a zero dividend, so -inf over -0 gives -inf.
  ASSERT_EQ(ippsDiv_64f_I(divisors.data(), x.data(), 6), kStsWarnDivByZero);
  EXPECT_EQ(Bits(x), Bits(std::vector<double>{
                         0.5, kInf, -kInf, std::bit_cast<double>(kDefaultNaNBits), -kInf, -0.5}));
  // The divisor may be the dividend itself.
  x = {2, 0, -3};
  // Worked: 2/2 = 1, 0/0 gives the NaN, and -3/-3 = 1.
  ASSERT_EQ(ippsDiv_64f_I(x.data(), x.data(), 3), kStsWarnDivByZero);
  EXPECT_EQ(Bits(x), Bits(std::vector<double>{1, std::bit_cast<double>(kDefaultNaNBits), 1}));
  x = {1, 2};
  // 1/inf = 0 and 2/-0.5 = -4; there is no zero divisor, so the status is plain success.
  ASSERT_EQ(ippsDiv_64f_I(std::vector<double>{kInf, -0.5}.data(), x.data(), 2), kStsOk);
  EXPECT_EQ(Bits(x), Bits(std::vector<double>{0, -4}));
}

TEST(Arithmetic, ComplexDivisionByVector) {
  const double dnan = std::bit_cast<double>(kDefaultNaNBits);
  struct Case {
    Complex64f divisor, dividend, expected;
  };
  const Case cases[] = {
      {{1, 1}, {2, 0}, {1, -1}},
      {{0, 0}, {2, 3}, {dnan, dnan}},
      {{-0.0, 0}, {0, 0}, {dnan, dnan}},
      {{0, 2}, {4, 0}, {0, -2}},
      {{3, 4}, {3, 4}, {1, 0}},
      // The squared magnitude leaves the double range at both ends but not
      // the extended one.
      {{0x1p600, 0x1p600}, {0x1p601, 0}, {1, -1}},
      {{0x1p-600, 0x1p-600}, {0x1p-599, 0}, {1, -1}},
  };
  std::vector<Complex64f> divisors, x, expected;
  for (const Case& k : cases) {
    divisors.push_back(k.divisor);
    x.push_back(k.dividend);
    expected.push_back(k.expected);
  }
  // The two all-zero divisors among the cases turn the status into a warning.
  ASSERT_EQ(ippsDiv_64fc_I(divisors.data(), x.data(), static_cast<int>(x.size())),
            kStsWarnDivByZero);
  EXPECT_EQ(Bits(x), Bits(expected));
  x = {{3, 4}, {1, 0}};
  ASSERT_EQ(ippsDiv_64fc_I(x.data(), x.data(), 2), kStsOk) << "divisor may be the dividend";
  EXPECT_EQ(x, (std::vector<Complex64f>{{1, 0}, {1, 0}}));
}

TEST(Arithmetic, DivisionByConstantUsesTheRoundedReciprocal) {
  const std::vector<double> five = {5};
  std::vector<double> out = {0};
  ASSERT_EQ(ippsDivC_64f(five.data(), 3, out.data(), 1), kStsOk);
  // 5 times the rounded 1/3 gives ...65, while the direct quotient 5.0 / 3 rounds to ...67.
  EXPECT_EQ(Bits(out[0]), Bits(1.6666666666666665));
  EXPECT_NE(out[0], 5.0 / 3);
  out = five;
  ASSERT_EQ(ippsDivC_64f_I(3, out.data(), 1), kStsOk);
  EXPECT_EQ(Bits(out[0]), Bits(1.6666666666666665));

  struct Case {
    Complex64f val, x, expected;
  };
  const Case cases[] = {
      {{0, 2}, {4, 0}, {0, -2}},
      {{1, 1}, {2, 0}, {1, -1}},
      {{-2, 0}, {1, 3}, {-0.5, -1.5}},
      {{0x1p600, 0x1p600}, {0x1p601, 0}, {1, -1}},
      // (5 + 0i) / 3: the constant 1/3 is rounded first, as in the real case.
      {{3, 0}, {5, 0}, {1.6666666666666665, 0}},
  };
  for (const Case& k : cases) {
    std::vector<Complex64f> z = {k.x};
    std::vector<Complex64f> result(1);
    ASSERT_EQ(ippsDivC_64fc(z.data(), k.val, result.data(), 1), kStsOk);
    EXPECT_EQ(Bits(result), Bits(std::vector<Complex64f>{k.expected}))
        << k.val.re << "," << k.val.im;
    ASSERT_EQ(ippsDivC_64fc_I(k.val, z.data(), 1), kStsOk);
    // The in-place form must give exactly the out-of-place result.
    EXPECT_EQ(z, result);
  }
}

TEST(Arithmetic, ComplexProducts) {
  struct Case {
    Complex64f x, y, expected;
  };
  const Case cases[] = {
      {{0, 1}, {0, 1}, {-1, 0}},
      {{1, 2}, {3, 4}, {-5, 10}},
      // c*a - d*b = (1 - 2^-60) - 1: the products are held in extended
      // precision, so the difference is not lost.
      {{1 + 0x1p-30, 1}, {1 - 0x1p-30, 1}, {-0x1p-60, 2}},
  };
  for (const Case& k : cases) {
    std::vector<Complex64f> z = {k.x};
    // With the operands swapped relative to the constant forms below, commutativity gives the same
    // result.
    ASSERT_EQ(ippsMul_64fc_I(&k.y, z.data(), 1), kStsOk);
    EXPECT_EQ(z[0], k.expected) << k.x.re << "," << k.x.im;
    std::vector<Complex64f> out(1);
    ASSERT_EQ(ippsMulC_64fc(&k.x, k.y, out.data(), 1), kStsOk);
    EXPECT_EQ(out[0], k.expected);
    z = {k.x};
    ASSERT_EQ(ippsMulC_64fc_I(k.y, z.data(), 1), kStsOk);
    EXPECT_EQ(z[0], k.expected);
  }
  // Squaring in place: both parts are read before either is written.
  std::vector<Complex64f> z = {{0, 1}, {1, 2}};
  ASSERT_EQ(ippsMul_64fc_I(z.data(), z.data(), 2), kStsOk);
  // If the real part were written first, the imaginary part of (1 + 2i)² would use -3 instead of
  // 1.
  EXPECT_EQ(z, (std::vector<Complex64f>{{-1, 0}, {-3, 4}}));
}

TEST(Arithmetic, ComplexSumsPartByPart) {
  const std::vector<Complex64f> a = {{1, 2}, {-0.0, 0x1.0000002p-53}};
  const std::vector<Complex64f> b = {{10, 20}, {-0.0, 1}};
  const std::vector<Complex64f> sum = {{11, 22}, {-0.0, 1}};
  std::vector<Complex64f> out(2);
  ASSERT_EQ(ippsAdd_64fc(a.data(), b.data(), out.data(), 2), kStsOk);
  // -0 + -0 keeps its sign, and the tiny imaginary addend is rounded away against 1.
  EXPECT_EQ(Bits(out), Bits(sum));
  out = b;
  ASSERT_EQ(ippsAdd_64fc_I(a.data(), out.data(), 2), kStsOk);
  EXPECT_EQ(Bits(out), Bits(sum));
  ASSERT_EQ(ippsAddC_64fc(a.data(), {10, 20}, out.data(), 1), kStsOk);
  EXPECT_EQ(out[0], (Complex64f{11, 22}));
  out = a;
  ASSERT_EQ(ippsAddC_64fc_I({10, 20}, out.data(), 1), kStsOk);
  EXPECT_EQ(out[0], (Complex64f{11, 22}));
}

// A complex vector of 2^30 or more elements is 2^31 or more doubles. Such a
// length must be worked on, not refused through a wrapped count: the entry is
// expected to run into a guard page right after the first page of data.
void RunIntoGuardPage(const std::function<void(Complex64f*, std::int32_t)>& entry,
                      std::int32_t len) {
  // Two pages are mapped and the second is made inaccessible, so any access past the first page
  // faults.
  const long page = sysconf(_SC_PAGESIZE);
  auto* data = static_cast<Complex64f*>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (data == MAP_FAILED || mprotect(reinterpret_cast<char*>(data) + page, page, PROT_NONE) != 0)
    _exit(2);
  struct sigaction reached = {};
  // A captureless lambda converts to the plain handler pointer, and _exit may be called from a
  // signal handler.
  reached.sa_handler = [](int) { _exit(42); };
  sigaction(SIGSEGV, &reached, nullptr);
  entry(data, len);
  // Returning means the entry did no work on the length, which gives exit code 0 and fails the
  // expectation of 42.
  _exit(0);
}

TEST(ArithmeticDeathTest, HugeComplexLengthsAreNotRefused) {
  const std::pair<const char*, std::function<void(Complex64f*, std::int32_t)>> entries[] = {
      {"Add_64fc", [](Complex64f* p, std::int32_t n) { ippsAdd_64fc(p, p, p, n); }},
      {"Add_64fc_I", [](Complex64f* p, std::int32_t n) { ippsAdd_64fc_I(p, p, n); }},
      {"Sub_64fc_I", [](Complex64f* p, std::int32_t n) { ippsSub_64fc_I(p, p, n); }},
  };
  for (const auto& [name, entry] : entries) {
    for (std::int32_t len : {std::int32_t{1} << 30, std::numeric_limits<std::int32_t>::max()}) {
      // EXPECT_EXIT runs each call in a child process, so the mapping and the handler never reach
      // the test runner.
      EXPECT_EXIT(RunIntoGuardPage(entry, len), testing::ExitedWithCode(42), "")
          << name << " len " << len;
    }
  }
}

}  // namespace
}  // namespace vx::vm
