/*
 * Tests the IIR filter entries for doubles and floats, both single stages and biquad cascades.
 * Entries<T> names each type's create, filter and free entries and the run modes it offers.
 * Filter<T> builds a state through them, frees it at the end of its scope and runs a block in any
 * mode, so each typed test loops over Entries<T>::kRuns. Reference outputs are exact worked values
 * or come from DirectForm and Cascade, which filter in long double from rest. Other tests check
 * the state layout, the order of argument checks, buffer sizes for float biquads, refused
 * coefficients and allocation failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/filter/FIRFilter.h"
#include "vectormath/filter/IIRFilter.h"

namespace vx::vm {
namespace {

using Extended = long double;
// Used as an unusable a0 or b0 that the create entries must refuse.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The entries of one element type, and how a block is run through them.
enum class Run { Block, InPlace, OneByOne, InPlaceForm };

// Only the two specialisations below are defined, so Filter and ExpectNear compile just for double
// and float.
template <class T>
struct Entries;

template <>
struct Entries<double> {
  static VectorStatus Stage(IIRState<double>** s, const double* taps, int order, const double* d) {
    return ippsIIRInitAlloc_64f(s, taps, order, d);
  }
  static VectorStatus Filter(const double* x, double* y, int len, IIRState<double>* s) {
    return ippsIIR_64f(x, y, len, s);
  }
  static VectorStatus Free(IIRState<double>* s) { return ippsIIRFree_64f(s); }
  // Compared with IIRState::tag in StateLayout: one value marks a single stage, the other a biquad
  // cascade.
  static constexpr std::uint32_t kStageTag = 0x49493133, kBiquadTag = 0x49493134;
  // Each type lists three modes, which inPieces relies on when it cycles with i % 3. Only doubles
  // have the one-sample entry, and only floats have the in-place entry.
  static constexpr Run kRuns[] = {Run::Block, Run::InPlace, Run::OneByOne};
  // ExpectNear multiplies this by the largest reference magnitude, or by 1 if that is larger, to
  // get an absolute bound.
  static constexpr double kTolerance = 1e-12;
};

template <>
struct Entries<float> {
  static VectorStatus Stage(IIRState<float>** s, const float* taps, int order, const float* d) {
    return ippsIIRInitAlloc_32f(s, taps, order, d);
  }
  static VectorStatus Filter(const float* x, float* y, int len, IIRState<float>* s) {
    return ippsIIR_32f(x, y, len, s);
  }
  static VectorStatus Free(IIRState<float>* s) { return ippsIIRFree_32f(s); }
  static constexpr std::uint32_t kStageTag = 0x49493031, kBiquadTag = 0x49493032;
  static constexpr Run kRuns[] = {Run::Block, Run::InPlace, Run::InPlaceForm};
  static constexpr double kTolerance = 2e-5;
};

// A filter state of either kind, released at the end of the scope; a biquad
// state of floats lives in a buffer of the exact size the entries ask for.
template <class T>
class Filter {
 public:
  // Taps hold b0..bN then a0..aN, which is 2(N + 1) values, so the order is size / 2 - 1. For
  // example, {1, 1, 1, -0.5} gives order 1.
  static Filter Stage(const std::vector<T>& taps, const std::vector<T>& delays = {}) {
    Filter f;
    EXPECT_EQ(Entries<T>::Stage(&f.state_, taps.data(), static_cast<int>(taps.size() / 2 - 1),
                                Data(delays)),
              kStsOk);
    return f;
  }
  // Each section takes six taps, b0 b1 b2 a0 a1 a2. Doubles get an allocated state. Floats ask for
  // the state size and build the state in a buffer owned by this Filter.
  static Filter Biquads(const std::vector<T>& taps, const std::vector<T>& delays = {}) {
    Filter f;
    const int numBq = static_cast<int>(taps.size() / 6);
    if constexpr (std::is_same_v<T, double>) {
      EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(&f.state_, taps.data(), numBq, Data(delays)), kStsOk);
    } else {
      std::int32_t size = 0;
      EXPECT_EQ(ippsIIRGetStateSize_BiQuad_32f(numBq, &size), kStsOk);
      // Exactly the reported size, with no slack, so an overrun would show up under a sanitizer.
      f.buffer_ = std::make_unique<std::uint8_t[]>(size);
      EXPECT_EQ(
          ippsIIRInit_BiQuad_32f(&f.state_, taps.data(), numBq, Data(delays), f.buffer_.get()),
          kStsOk);
    }
    return f;
  }
  // The moved-from Filter is left with a null state, so its destructor frees nothing and the state
  // is released only once.
  Filter(Filter&& other)
      : buffer_(std::move(other.buffer_)), state_(std::exchange(other.state_, nullptr)) {}
  // The body runs before buffer_ is destroyed, so a float biquad state still lies in live memory
  // when Free is called on it.
  ~Filter() {
    if (state_ != nullptr) {
      EXPECT_EQ(Entries<T>::Free(state_), kStsOk);
    }
  }
  IIRState<T>* get() const { return state_; }

  // The state pointer is not const, so each call advances the delay values. Calling twice filters
  // one continuous signal. A mode the type lacks returns x unchanged.
  std::vector<T> operator()(const T* x, int count, Run run = Run::Block) const {
    std::vector<T> y(x, x + count);
    switch (run) {
      case Run::Block:
        // The output is prefilled with a marker so that a sample the entry fails to write stands
        // out.
        y.assign(count, T{-7});
        EXPECT_EQ(Entries<T>::Filter(x, y.data(), count, state_), kStsOk);
        break;
      case Run::InPlace:
        EXPECT_EQ(Entries<T>::Filter(y.data(), y.data(), count, state_), kStsOk);
        break;
      case Run::InPlaceForm:
        if constexpr (std::is_same_v<T, float>) {
          EXPECT_EQ(ippsIIR_32f_I(y.data(), count, state_), kStsOk);
        }
        break;
      case Run::OneByOne:
        if constexpr (std::is_same_v<T, double>) {
          for (int n = 0; n < count; ++n) {
            EXPECT_EQ(ippsIIROne_64f(x[n], &y[n], state_), kStsOk);
          }
        }
        break;
    }
    return y;
  }
  std::vector<T> operator()(const std::vector<T>& x, Run run = Run::Block) const {
    return (*this)(x.data(), static_cast<int>(x.size()), run);
  }

 private:
  Filter() = default;
  // An empty vector becomes a null pointer, so the entries start with zero delay values.
  static const T* Data(const std::vector<T>& v) { return v.empty() ? nullptr : v.data(); }
  std::unique_ptr<std::uint8_t[]> buffer_;
  IIRState<T>* state_ = nullptr;
};

template <class T>
std::vector<T> Values(std::initializer_list<double> values) {
  return std::vector<T>(values.begin(), values.end());
}

template <class T>
std::vector<T> RandomSignal(std::size_t count, std::uint32_t seed) {
  const std::vector<double> x = test::RandomDoubles(count, seed);
  return std::vector<T>(x.begin(), x.end());
}

// a0 y[n] = sum_k b_k x[n - k] - sum_{k>=1} a_k y[n - k] from rest, in extended
// precision: the direct form, independent of the transposed one under test.
template <class T>
std::vector<Extended> DirectForm(const std::vector<T>& taps, const std::vector<T>& x) {
  // Same tap layout as the create entries: b[0..order] followed by a[0..order], with a[0] last
  // divided out.
  const std::size_t order = taps.size() / 2 - 1;
  const T* b = taps.data();
  const T* a = taps.data() + order + 1;
  std::vector<Extended> y(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    Extended sum = 0;
    // Stopping at k <= n treats all samples before the start as zero, which means filtering from
    // rest.
    for (std::size_t k = 0; k <= order && k <= n; ++k) sum += Extended{b[k]} * x[n - k];
    for (std::size_t k = 1; k <= order && k <= n; ++k) sum -= Extended{a[k]} * y[n - k];
    y[n] = sum / a[0];
  }
  return y;
}

template <class T>
std::vector<Extended> Cascade(const std::vector<T>& taps, const std::vector<T>& x) {
  std::vector<Extended> signal(x.begin(), x.end());
  // Each section runs through DirectForm of order 2 in turn. Its long double output goes into the
  // next section without rounding.
  for (std::size_t k = 0; k < taps.size(); k += 6) {
    const std::vector<Extended> section(taps.begin() + k, taps.begin() + k + 6);
    signal = DirectForm(section, signal);
  }
  return signal;
}

// A stable stage of `order`: poles of radius at most 0.8, random zeros, every
// coefficient multiplied by a0 (a power of two for floats, so that dividing
// by it is exact and only the filtering rounds).
template <class T>
std::vector<T> StableStage(int order, std::uint32_t seed) {
  std::vector<Extended> a = {1};
  // Multiplies the polynomial a by factor in place; coefficient i + j gathers a[i] * factor[j].
  const auto multiply = [&a](std::vector<Extended> factor) {
    std::vector<Extended> product(a.size() + factor.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < factor.size(); ++j) product[i + j] += a[i] * factor[j];
    a = product;
  };
  const std::vector<double> r = test::RandomDoubles(order + 1, seed);
  // Each quadratic factor 1 - 2 r cos(t) z^-1 + r^2 z^-2 sets a pole pair of radius r = 0.5 +
  // 0.3|r[k]|. Order 3, for example, uses r[0] and r[1] here and r[2] for the first-order factor
  // below.
  for (int k = 0; k + 1 < order; k += 2) {
    const Extended radius = 0.5 + 0.3 * std::fabs(r[k]), angle = std::numbers::pi * r[k + 1];
    multiply({1, -2 * radius * std::cos(angle), radius * radius});
  }
  if (order % 2 == 1) multiply({1, -0.8 * r[order - 1]});
  // Multiplying every b and a by the same a0 leaves the response unchanged; the entries must
  // divide by it again.
  const Extended a0 = std::is_same_v<T, float> ? 2.0L : 2.5L;
  std::vector<T> taps = RandomSignal<T>(order + 1, seed + 1);
  for (T& b : taps) b = static_cast<T>(b * a0);
  for (Extended c : a) taps.push_back(static_cast<T>(c * a0));
  return taps;
}

template <class T>
std::vector<T> StableBiquads(int sections, std::uint32_t seed) {
  std::vector<T> taps;
  for (int k = 0; k < sections; ++k) {
    std::vector<T> section = StableStage<T>(2, seed + 2 * k);
    // The biquad entries refuse a zero b0 (see UnusableLeadingCoefficientsLeaveNoState), so a zero
    // there is replaced.
    if (section[0] == 0) section[0] = 1;
    taps.insert(taps.end(), section.begin(), section.end());
  }
  return taps;
}

template <class T>
void ExpectNear(const std::vector<T>& got, const std::vector<Extended>& want,
                const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  // Starting at 1 makes the bound absolute for small signals and relative for large ones.
  Extended scale = 1;
  for (Extended v : want) scale = std::max(scale, std::fabs(v));
  for (std::size_t n = 0; n < want.size(); ++n)
    ASSERT_LE(std::fabs(got[n] - want[n]), Entries<T>::kTolerance * scale)
        << what << " [" << n << "]";
}

template <class T>
class IIRFilter : public testing::Test {};
using ElementTypes = testing::Types<double, float>;
// Every TYPED_TEST below runs once with T = double and once with T = float.
TYPED_TEST_SUITE(IIRFilter, ElementTypes);

TYPED_TEST(IIRFilter, KnownFirstOrderAndGainStages) {
  using T = TypeParam;
  const std::vector<T> impulse = Values<T>({1, 0, 0, 0});
  for (Run run : Entries<T>::kRuns) {
    // b = (1, 1), a = (1, -0.5) gives y[n] = x[n] + x[n-1] + 0.5 y[n-1]. An impulse then yields 1,
    // 1 + 0.5 = 1.5, 0.75, 0.375.
    EXPECT_EQ(Filter<T>::Stage(Values<T>({1, 1, 1, -0.5}))(impulse, run),
              Values<T>({1, 1.5, 0.75, 0.375}));
    // Order 0 with a0 = 2 halves every sample: 4 becomes 2 and -3 becomes -1.5.
    EXPECT_EQ(Filter<T>::Stage(Values<T>({1, 2}))(Values<T>({4, -3, 1, 0.5}), run),
              Values<T>({2, -1.5, 0.5, 0.25}));
  }
}

// Initial delay values: a stage of pure delays hands them out one by one, as
// does a biquad section b = a = (1, 0, 0); a second section adds its own.
TYPED_TEST(IIRFilter, InitialDelayValuesComeOutFirst) {
  using T = TypeParam;
  const std::vector<T> silence(6, T{0});
  for (Run run : Entries<T>::kRuns) {
    // The delay value 5 is the first output. Each later one is 0.5 times the previous, through the
    // -a1 y term.
    EXPECT_EQ(Filter<T>::Stage(Values<T>({1, 1, 1, -0.5}), Values<T>({5}))(silence, run),
              Values<T>({5, 2.5, 1.25, 0.625, 0.3125, 0.15625}));
    // With b = a = (1, 0, 0, 0), the delay values move up one place per sample and come out as 1,
    // 2, 3.
    EXPECT_EQ(
        Filter<T>::Stage(Values<T>({1, 0, 0, 0, 1, 0, 0, 0}), Values<T>({1, 2, 3}))(silence, run),
        Values<T>({1, 2, 3, 0, 0, 0}));
    // Each section takes two delay values in order, (7, 9) for the first and (3, 4) for the
    // second. The second section's output adds its own to the first's: 7 + 3 = 10 and 9 + 4 = 13.
    EXPECT_EQ(Filter<T>::Biquads(Values<T>({1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}),
                                 Values<T>({7, 9, 3, 4}))(silence, run),
              Values<T>({10, 13, 0, 0, 0, 0}));
  }
}

TYPED_TEST(IIRFilter, StateLayout) {
  using T = TypeParam;
  {
    const Filter<T> f = Filter<T>::Stage(Values<T>({2, 4, 6, 2, -1, 0.5}), Values<T>({3, 5}));
    const IIRState<T>& s = *f.get();
    EXPECT_EQ(s.tag, Entries<T>::kStageTag);
    // length is the order; for biquads it is two delay values per section.
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(s.sections, 0);
    EXPECT_EQ(s.owned, 1u);
    const auto* start = reinterpret_cast<const std::uint8_t*>(&s);
    // The taps start 48 bytes past the state, and the delay line starts at the next 16-byte
    // boundary after the five taps. That is 48 + 40 rounded up to 96 for doubles, and 48 + 20
    // rounded up to 80 for floats.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(s.taps), start + 48);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(s.dlyLine),
              start + (48 + 5 * sizeof(T) + 15) / 16 * 16);
    // Stored taps are divided by a0 = 2 and omit a0 itself: b = (1, 2, 3), a1 = -0.5, a2 = 0.25.
    EXPECT_EQ(std::vector<T>(s.taps, s.taps + 5), Values<T>({1, 2, 3, -0.5, 0.25}));
    // The delay line holds order + 1 values. Values not given are zero.
    EXPECT_EQ(std::vector<T>(s.dlyLine, s.dlyLine + 3), Values<T>({3, 5, 0}));
  }
  const Filter<T> f = Filter<T>::Biquads(Values<T>({2, 4, 6, 2, -1, 0.5, 3, 0, 0, 4, 1, 0}));
  const IIRState<T>& s = *f.get();
  EXPECT_EQ(s.tag, Entries<T>::kBiquadTag);
  EXPECT_EQ(s.length, 4);
  EXPECT_EQ(s.sections, 2);
  // Only the double cascade is allocated by its entry. The float one lives in the Filter's buffer.
  EXPECT_EQ(s.owned, (std::is_same_v<T, double> ? 1u : 0u));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&s) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(s.taps),
            reinterpret_cast<const std::uint8_t*>(&s) + 48);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.dlyLine) % 16, 0u);
  // Five stored taps per section. The second section is divided by its own a0 = 4, giving 0.75, 0,
  // 0, 0.25, 0.
  EXPECT_EQ(std::vector<T>(s.taps, s.taps + 10),
            Values<T>({1, 2, 3, -0.5, 0.25, 0.75, 0, 0, 0.25, 0}));
  EXPECT_EQ(std::vector<T>(s.dlyLine, s.dlyLine + 4), Values<T>({0, 0, 0, 0}));
}

// Intermediates are extended: an output that the element type cannot hold
// (1 + tiny) enters the delay update unrounded, in the pair step as in the
// single one, and leaves -tiny behind for the next output.
TYPED_TEST(IIRFilter, UnroundedOutputEntersTheDelayUpdate) {
  using T = TypeParam;
  // tiny is below half an ulp of 1 in T, so 1 + tiny rounds to 1. With b = (1, 0, 0), a = (1, 1,
  // 0) and delays (tiny, 1), y0 = 1 + tiny. The next delay becomes 1 - y0 = -tiny only if y0 is
  // unrounded, and y1 then equals it.
  const T tiny = std::is_same_v<T, double> ? T(0x1p-60) : T(0x1p-30);
  const std::vector<T> taps = Values<T>({1, 0, 0, 1, 1, 0});
  for (Run run : Entries<T>::kRuns)
    EXPECT_EQ(Filter<T>::Stage(taps, {tiny, 1})(Values<T>({1, 0}), run),
              (std::vector<T>{1, -tiny}));
}

// The coefficients are divided through the unrounded reciprocal of a0: the
// products differ in the last bit from those of a rounded one.
TYPED_TEST(IIRFilter, CoefficientsUseTheUnroundedReciprocal) {
  using T = TypeParam;
  constexpr int kOrder = 11;  // 24 coefficients: 12 sections of biquads, one stage of order 11
  std::vector<T> taps = RandomSignal<T>(2 * kOrder + 2, 110);
  const T a0 = T(3);
  // taps[12] is the stage's a0 and also b0 of the third biquad section.
  taps[kOrder + 1] = a0;
  // Sets a0 of each of the four sections in the first 24 taps.
  for (int k = 0; k < 4; ++k) taps[6 * k + 3] = a0;
  const Extended r = 1 / Extended{a0};
  // Rounds each tap times the extended reciprocal, the expected stored value. It also counts taps
  // where multiplying by the reciprocal rounded to T first gives another result.
  const auto normalised = [&](std::initializer_list<int> indices, int& differences) {
    std::vector<T> values;
    for (int i : indices) {
      values.push_back(static_cast<T>(r * taps[i]));
      differences += values.back() != static_cast<T>(static_cast<T>(r) * Extended{taps[i]});
    }
    return values;
  };
  int differences = 0;
  std::vector<T> stage = normalised({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, differences);
  // The stage's a1..a11 follow the twelve b values; a0 itself is not stored, giving 2 * kOrder + 1
  // = 23 taps.
  for (int j = 1; j <= kOrder; ++j) stage.push_back(static_cast<T>(r * taps[kOrder + 1 + j]));
  const Filter<T> f = Filter<T>::Stage(taps);
  EXPECT_EQ(std::vector<T>(f.get()->taps, f.get()->taps + 2 * kOrder + 1), stage);
  std::vector<T> sections;
  for (int k = 0; k < 4; ++k) {
    const int at = 6 * k;
    const std::vector<T> section = normalised({at, at + 1, at + 2, at + 4, at + 5}, differences);
    sections.insert(sections.end(), section.begin(), section.end());
  }
  const Filter<T> b = Filter<T>::Biquads(std::vector<T>(taps.begin(), taps.begin() + 24));
  EXPECT_EQ(std::vector<T>(b.get()->taps, b.get()->taps + 20), sections);
  // At least one tap must tell the two roundings apart, otherwise the comparisons above could not
  // fail on a rounded reciprocal.
  EXPECT_GT(differences, 0);
}

// Against the direct form in extended precision; stages of every order the
// pair and single steps care about, and cascades.
TYPED_TEST(IIRFilter, MatchesTheDirectForm) {
  using T = TypeParam;
  const std::vector<T> x = RandomSignal<T>(1001, 20);
  // Orders 0 to 4 and 7 cover even and odd orders, both below and above 2.
  for (int order : {0, 1, 2, 3, 4, 7}) {
    const std::vector<T> taps = StableStage<T>(order, 30 + order);
    const std::vector<Extended> want = DirectForm(taps, x);
    for (Run run : Entries<T>::kRuns)
      ExpectNear(Filter<T>::Stage(taps)(x, run), want,
                 "order " + std::to_string(order) + ", run " + std::to_string(int(run)));
  }
  for (int sections : {1, 2, 5}) {
    const std::vector<T> taps = StableBiquads<T>(sections, 40 + sections);
    const std::vector<Extended> want = Cascade(taps, x);
    for (Run run : Entries<T>::kRuns)
      ExpectNear(Filter<T>::Biquads(taps)(x, run), want,
                 std::to_string(sections) + " biquads, run " + std::to_string(int(run)));
  }
}

// A biquad cascade is fixed to the bit: every section in extended precision,
// its output unrounded into the next, delay values rounded as stored.
TYPED_TEST(IIRFilter, BiquadsAreExactToTheBit) {
  using T = TypeParam;
  const std::vector<T> taps = StableBiquads<T>(3, 50);
  const std::vector<T> x = RandomSignal<T>(300, 51);
  std::vector<T> z(6, T{0}), want;
  for (T input : x) {
    Extended v = input;
    for (int k = 0; k < 3; ++k) {
      const T* g = &taps[6 * k];
      // Coefficients are rounded to T once from the extended reciprocal of a0, as the state stores
      // them.
      const Extended r = 1 / Extended{g[3]};
      const T B0 = T(r * g[0]), B1 = T(r * g[1]), B2 = T(r * g[2]), A1 = T(r * g[4]),
              A2 = T(r * g[5]);
      // The output stays in long double. Only the two delay values are rounded to T when stored,
      // and v carries y unrounded into the next section.
      const Extended y = B0 * v + z[2 * k];
      z[2 * k] = static_cast<T>((B1 * v + z[2 * k + 1]) - A1 * y);
      z[2 * k + 1] = static_cast<T>(B2 * v - A2 * y);
      v = y;
    }
    want.push_back(static_cast<T>(v));
  }
  for (Run run : Entries<T>::kRuns) EXPECT_EQ(Filter<T>::Biquads(taps)(x, run), want);
}

// The delay values carry the signal across calls. Biquads and stages below
// order 2 give the one-block outputs bit for bit whatever the pieces; higher
// orders take samples in pairs, so pieces of odd length round differently,
// and pieces of even length do not.
TYPED_TEST(IIRFilter, PiecesFilterOneContinuousSignal) {
  using T = TypeParam;
  // Both lists sum to 241, the signal length. Every piece but the last of evenPieces is even; the
  // last ends the signal, so nothing pairs across it.
  const std::vector<int> oddPieces = {1, 2, 3, 5, 8, 13, 1, 1, 200, 7};
  const std::vector<int> evenPieces = {2, 4, 10, 2, 200, 14, 8, 1};
  const std::vector<T> x = RandomSignal<T>(241, 60);
  const auto inPieces = [&x](const Filter<T>& f, const std::vector<int>& pieces, bool alternate) {
    std::vector<T> y;
    int at = 0, i = 0;
    for (int count : pieces) {
      // With alternate set, each piece takes the next of the type's three run modes in turn.
      const Run run = alternate ? Entries<T>::kRuns[i++ % 3] : Run::Block;
      const std::vector<T> part = f(x.data() + at, count, run);
      y.insert(y.end(), part.begin(), part.end());
      at += count;
    }
    return y;
  };
  for (int order : {0, 1, 2, 5}) {
    const std::vector<T> taps = StableStage<T>(order, 70 + order);
    const std::vector<T> whole = Filter<T>::Stage(taps)(x);
    const std::string what = "order " + std::to_string(order);
    EXPECT_EQ(inPieces(Filter<T>::Stage(taps), evenPieces, false), whole) << what;
    const std::vector<T> odd = inPieces(Filter<T>::Stage(taps), oddPieces, true);
    // From order 2 up, odd pieces break the sample pairs, so they are held only to the direct form
    // within tolerance.
    if (order < 2) {
      EXPECT_EQ(odd, whole) << what;
    }
    ExpectNear(odd, DirectForm(taps, x), what);
  }
  const std::vector<T> taps = StableBiquads<T>(2, 80);
  EXPECT_EQ(inPieces(Filter<T>::Biquads(taps), oddPieces, true), Filter<T>::Biquads(taps)(x));
}

// The delay values left in a state start a new state on the same signal: the
// rest of the signal comes out the same to the bit.
TYPED_TEST(IIRFilter, DelayValuesOfOneStateContinueInAnother) {
  using T = TypeParam;
  const std::vector<T> x = RandomSignal<T>(400, 90);
  for (int order : {1, 2, 3, 6}) {
    const std::vector<T> taps = StableStage<T>(order, 91 + order);
    const Filter<T> first = Filter<T>::Stage(taps);
    // The 151 outputs are discarded. The call only advances the state by an odd count.
    first(x.data(), 151);
    const IIRState<T>& s = *first.get();
    // The first `order` delay values are passed as the new state's initial values; the output must
    // match the first state continuing on the remaining 249 samples.
    const std::vector<T> delays(s.dlyLine, s.dlyLine + order);
    EXPECT_EQ(Filter<T>::Stage(taps, delays)(x.data() + 151, 249), first(x.data() + 151, 249))
        << order;
  }
}

TYPED_TEST(IIRFilter, ChecksRunInOrderAndWriteNothing) {
  using T = TypeParam;
  using E = Entries<T>;
  const std::vector<T> taps = Values<T>({1, 1, 1, -0.5, 1, 0});
  // A non-null value that is never dereferenced. It shows that the refused calls do not write the
  // caller's pointer.
  IIRState<T>* const untouched = reinterpret_cast<IIRState<T>*>(0x10);
  IIRState<T>* state = untouched;
  // A null taps pointer is reported before the bad order, and a null state pointer likewise.
  EXPECT_EQ(E::Stage(&state, nullptr, -1, nullptr), kStsNullPtrErr);
  EXPECT_EQ(E::Stage(nullptr, taps.data(), -1, nullptr), kStsNullPtrErr);
  EXPECT_EQ(E::Stage(&state, taps.data(), -1, nullptr), kStsIirOrderErr);
  EXPECT_EQ(state, untouched);

  const Filter<T> f = Filter<T>::Stage(Values<T>({1, 2}));
  IIRState<T> noKind{};
  FIRState* fir = nullptr;
  const double firTaps[1] = {1};
  ASSERT_EQ(ippsFIRInitAlloc_64f(&fir, firTaps, 1, nullptr), kStsOk);
  auto* firAsIir = reinterpret_cast<IIRState<T>*>(fir);
  T x[2] = {4, 6}, y[2] = {9, 9};
  // A null state is reported even with length 0, so null checks come before the length check.
  EXPECT_EQ(E::Filter(x, y, 0, nullptr), kStsNullPtrErr);
  EXPECT_EQ(E::Filter(nullptr, y, 2, f.get()), kStsNullPtrErr);
  EXPECT_EQ(E::Filter(x, nullptr, 2, f.get()), kStsNullPtrErr);
  // A zeroed state has no valid tag. Length 0 is reported first, and with a real length the tag
  // mismatch is reported.
  EXPECT_EQ(E::Filter(x, y, 0, &noKind), kStsSizeErr);
  EXPECT_EQ(E::Filter(x, y, 2, &noKind), kStsContextMatchErr);
  // An FIR state's tag is not an IIR tag, so filter and free both refuse it.
  EXPECT_EQ(E::Filter(x, y, 2, firAsIir), kStsContextMatchErr);
  EXPECT_EQ(E::Free(nullptr), kStsNullPtrErr);
  EXPECT_EQ(E::Free(firAsIir), kStsContextMatchErr);
  // No refused call wrote the output.
  EXPECT_EQ(y[0], 9);
  EXPECT_EQ(y[1], 9);
  EXPECT_EQ(ippsFIRFree_64f(fir), kStsOk);
}

// A state of the other element type is another kind to every entry.
TEST(IIRFilterKinds, DoublesAndFloatsDoNotMix) {
  const double dTaps[4] = {1, 1, 1, -0.5};
  const float fTaps[4] = {1, 1, 1, -0.5f};
  IIRState<double>* d = nullptr;
  IIRState<float>* f = nullptr;
  ASSERT_EQ(ippsIIRInitAlloc_64f(&d, dTaps, 1, nullptr), kStsOk);
  ASSERT_EQ(ippsIIRInitAlloc_32f(&f, fTaps, 1, nullptr), kStsOk);
  // The tag differs between element types, so each entry refuses a state of the other type.
  auto* fAsD = reinterpret_cast<IIRState<double>*>(f);
  auto* dAsF = reinterpret_cast<IIRState<float>*>(d);
  double dx = 1, dy = 7;
  float fx = 1, fy = 7;
  EXPECT_EQ(ippsIIR_64f(&dx, &dy, 1, fAsD), kStsContextMatchErr);
  EXPECT_EQ(ippsIIROne_64f(dx, &dy, fAsD), kStsContextMatchErr);
  EXPECT_EQ(ippsIIROne_64f(dx, nullptr, d), kStsNullPtrErr);
  EXPECT_EQ(ippsIIROne_64f(dx, &dy, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsIIRFree_64f(fAsD), kStsContextMatchErr);
  EXPECT_EQ(ippsIIR_32f(&fx, &fy, 1, dAsF), kStsContextMatchErr);
  EXPECT_EQ(ippsIIR_32f_I(&fx, 1, dAsF), kStsContextMatchErr);
  EXPECT_EQ(ippsIIR_32f_I(nullptr, 1, f), kStsNullPtrErr);
  EXPECT_EQ(ippsIIR_32f_I(&fx, 0, f), kStsSizeErr);
  EXPECT_EQ(ippsIIRFree_32f(dAsF), kStsContextMatchErr);
  EXPECT_EQ(dy, 7);
  EXPECT_EQ(fx, 1);
  EXPECT_EQ(fy, 7);
  EXPECT_EQ(ippsIIRFree_64f(d), kStsOk);
  EXPECT_EQ(ippsIIRFree_32f(f), kStsOk);
}

TEST(IIRFilterChecks, BiquadEntries) {
  const double dTaps[6] = {1, 0, 0, 1, 0, 0};
  const float fTaps[6] = {1, 0, 0, 1, 0, 0};
  // 112 bytes is the state size for one float section, from SizeOfTheStateOfFloats.
  std::uint8_t buffer[112];
  IIRState<double>* const dUntouched = reinterpret_cast<IIRState<double>*>(0x10);
  IIRState<float>* const fUntouched = reinterpret_cast<IIRState<float>*>(0x10);
  IIRState<double>* d = dUntouched;
  IIRState<float>* f = fUntouched;
  std::int32_t size = -1;
  EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(&d, nullptr, 0, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(nullptr, dTaps, 0, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(&d, dTaps, 0, nullptr), kStsIirOrderErr);
  EXPECT_EQ(ippsIIRGetStateSize_BiQuad_32f(0, nullptr), kStsNullPtrErr);
  // numBq of 0 or below is refused without writing size.
  EXPECT_EQ(ippsIIRGetStateSize_BiQuad_32f(0, &size), kStsIirOrderErr);
  EXPECT_EQ(ippsIIRGetStateSize_BiQuad_32f(-3, &size), kStsIirOrderErr);
  EXPECT_EQ(ippsIIRInit_BiQuad_32f(&f, nullptr, 1, nullptr, buffer), kStsNullPtrErr);
  EXPECT_EQ(ippsIIRInit_BiQuad_32f(nullptr, fTaps, 1, nullptr, buffer), kStsNullPtrErr);
  EXPECT_EQ(ippsIIRInit_BiQuad_32f(&f, fTaps, 1, nullptr, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsIIRInit_BiQuad_32f(&f, fTaps, 0, nullptr, buffer), kStsIirOrderErr);
  EXPECT_EQ(d, dUntouched);
  EXPECT_EQ(f, fUntouched);
  EXPECT_EQ(size, -1);
}

TEST(IIRFilterBiquadBuffer, SizeOfTheStateOfFloats) {
  struct Case {
    std::int32_t sections, bytes;
  };
  // The expected sizes equal 48 + (20n and 8n, each rounded up to 16) + 16 for n sections. For n =
  // 1 that is 48 + 32 + 16 + 16 = 112.
  for (const Case c : {Case{1, 112}, Case{2, 128}, Case{3, 160}, Case{4, 176}, Case{100, 2864}}) {
    std::int32_t size = 0;
    ASSERT_EQ(ippsIIRGetStateSize_BiQuad_32f(c.sections, &size), kStsOk);
    EXPECT_EQ(size, c.bytes) << c.sections;
  }
}

// The state goes to the buffer's first 16-byte boundary and fits a buffer of
// exactly the size asked for, wherever it starts (the sanitizer build sees a
// write past its end).
TEST(IIRFilterBiquadBuffer, AnyBufferOfTheSizeServes) {
  const std::vector<float> taps = StableBiquads<float>(3, 100);
  const std::vector<float> x = RandomSignal<float>(64, 101);
  const std::vector<float> want = Filter<float>::Biquads(taps)(x);
  std::int32_t size = 0;
  ASSERT_EQ(ippsIIRGetStateSize_BiQuad_32f(3, &size), kStsOk);
  for (int offset = 0; offset < 16; ++offset) {
    // Each pass allocates offset + size bytes and places the buffer at offset, so all 16
    // alignments are tried with no spare room.
    const auto block = std::make_unique<std::uint8_t[]>(offset + size);
    std::uint8_t* buffer = block.get() + offset;
    IIRState<float>* state = nullptr;
    ASSERT_EQ(ippsIIRInit_BiQuad_32f(&state, taps.data(), 3, nullptr, buffer), kStsOk);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(buffer);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(state), (address + 15) / 16 * 16) << offset;
    std::vector<float> y(64);
    ASSERT_EQ(ippsIIR_32f(x.data(), y.data(), 64, state), kStsOk);
    EXPECT_EQ(y, want) << offset;
    EXPECT_EQ(ippsIIRFree_32f(state), kStsOk);  // frees nothing: the buffer is the caller's
    // The state is still usable after Free because its memory belongs to the caller's block.
    ASSERT_EQ(ippsIIR_32f(x.data(), y.data(), 1, state), kStsOk);
  }
}

// A size that does not fit 32 bits is refused instead of wrapping around into
// a small buffer that the state would overrun.
TEST(IIRFilterBiquadBuffer, SectionCountsBeyondAnyBufferAreRefused) {
  std::int32_t size = -1;
  // By the size rule above, 76695841 sections take 2147483632 bytes. One more takes 2147483648,
  // which exceeds the int32 maximum.
  const std::int32_t fits = 76695841, tooMany = 76695842;
  ASSERT_EQ(ippsIIRGetStateSize_BiQuad_32f(fits, &size), kStsOk);
  EXPECT_EQ(size, 2147483632);
  size = -1;
  for (std::int32_t numBq : {tooMany, 107374183, 2147483647}) {
    EXPECT_EQ(ippsIIRGetStateSize_BiQuad_32f(numBq, &size), kStsIirOrderErr) << numBq;
    EXPECT_EQ(size, -1);
    const float taps[6] = {1, 0, 0, 1, 0, 0};
    std::uint8_t buffer[112];
    IIRState<float>* state = nullptr;
    // The init entry refuses the same counts, so nothing is laid into the 112-byte buffer.
    EXPECT_EQ(ippsIIRInit_BiQuad_32f(&state, taps, numBq, nullptr, buffer), kStsIirOrderErr);
  }
}

// A zero or NaN a0 (and for biquads b0) is refused; the state the entry made
// is gone and the caller's pointer is nil, so a caller that ignores the status
// meets -8 instead of released memory.
TEST(IIRFilterCoefficients, UnusableLeadingCoefficientsLeaveNoState) {
  // a0 is 0, NaN and 0 (order 0 with taps {1, 0}).
  const std::vector<std::vector<double>> stages = {{1, 1, 0, -0.5}, {1, 1, kNaN, 0.5}, {1, 0}};
  for (const std::vector<double>& taps : stages) {
    const int order = static_cast<int>(taps.size() / 2 - 1);
    IIRState<double>* d = nullptr;
    EXPECT_EQ(ippsIIRInitAlloc_64f(&d, taps.data(), order, nullptr), kStsDivByZeroErr);
    EXPECT_EQ(d, nullptr);
    const std::vector<float> fTaps(taps.begin(), taps.end());
    IIRState<float>* f = nullptr;
    EXPECT_EQ(ippsIIRInitAlloc_32f(&f, fTaps.data(), order, nullptr), kStsDivByZeroErr);
    EXPECT_EQ(f, nullptr);
    double y = 5;
    // d was left null, so a caller that ignores the status gets a null-pointer error here.
    EXPECT_EQ(ippsIIROne_64f(1, &y, d), kStsNullPtrErr);
  }
  // The first section has b0 = 0, then a0 = 0. The next two have a NaN b0 or a0 in the second
  // section, so later sections are checked too.
  const std::vector<std::vector<double>> cascades = {
      {0, 1, 1, 1, 0, 0},
      {1, 0, 0, 0, 0, 0},
      {1, 0, 0, 1, 0, 0, kNaN, 0, 0, 1, 0, 0},
      {1, 0, 0, 1, 0, 0, 1, 0, 0, kNaN, 0, 0},
  };
  for (const std::vector<double>& taps : cascades) {
    const int numBq = static_cast<int>(taps.size() / 6);
    IIRState<double>* d = nullptr;
    EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(&d, taps.data(), numBq, nullptr), kStsDivByZeroErr);
    EXPECT_EQ(d, nullptr);
    const std::vector<float> fTaps(taps.begin(), taps.end());
    std::uint8_t buffer[160];
    IIRState<float>* f = nullptr;
    EXPECT_EQ(ippsIIRInit_BiQuad_32f(&f, fTaps.data(), numBq, nullptr, buffer), kStsDivByZeroErr);
    EXPECT_EQ(f, nullptr);
  }
}

// Building a state again in the same buffer with coefficients that are refused
// leaves no half-built state behind for a pointer kept from before.
TEST(IIRFilterCoefficients, RefusedRebuildInTheSameBufferLeavesNoState) {
  std::uint8_t buffer[160];
  const float good[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
  // The first section is valid and the second has a0 = 0, so the refusal comes after the first
  // section is processed.
  const float bad[12] = {2, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
  IIRState<float>* kept = nullptr;
  ASSERT_EQ(ippsIIRInit_BiQuad_32f(&kept, good, 2, nullptr, buffer), kStsOk);
  IIRState<float>* again = kept;
  EXPECT_EQ(ippsIIRInit_BiQuad_32f(&again, bad, 2, nullptr, buffer), kStsDivByZeroErr);
  EXPECT_EQ(again, nullptr);
  float x = 1, y = 7;
  // The kept pointer now fails the tag check, so the refused rebuild did not leave a usable state
  // in the buffer.
  EXPECT_EQ(ippsIIR_32f(&x, &y, 1, kept), kStsContextMatchErr);
  EXPECT_EQ(y, 7);
}

// Creation allocates one block; when it cannot be had: -9, no state, nothing
// left allocated. Filtering and the biquad state of floats allocate nothing.
TEST(IIRFilterMemory, AllocationFailure) {
  const double taps[6] = {1, 0.5, 0.25, 1, -0.5, 0.1};
  const float fTaps[6] = {1, 0.5f, 0.25f, 1, -0.5f, 0.1f};
  // These non-null values show that a failed allocation resets the pointer to null.
  IIRState<double>* d = reinterpret_cast<IIRState<double>*>(0x10);
  IIRState<float>* f = reinterpret_cast<IIRState<float>*>(0x10);
  {
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(ippsIIRInitAlloc_64f(&d, taps, 2, nullptr), kStsMemAllocErr);
    EXPECT_EQ(d, nullptr);
  }
  {
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(ippsIIRInitAlloc_32f(&f, fTaps, 2, nullptr), kStsMemAllocErr);
    EXPECT_EQ(f, nullptr);
  }
  {
    ScopedHeapFailure noMemory(0);
    d = reinterpret_cast<IIRState<double>*>(0x10);
    EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(&d, taps, 1, nullptr), kStsMemAllocErr);
    EXPECT_EQ(d, nullptr);
  }
  ASSERT_EQ(ippsIIRInitAlloc_64f(&d, taps, 2, nullptr), kStsOk);
  std::uint8_t buffer[112];
  // From here the heap fails, yet the float biquad init and both filter calls succeed, so they
  // allocate nothing.
  ScopedHeapFailure noMemory(0);
  ASSERT_EQ(ippsIIRInit_BiQuad_32f(&f, fTaps, 1, nullptr, buffer), kStsOk);
  double x[5] = {1, 2, 3, 4, 5};
  float fx[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(ippsIIR_64f(x, x, 5, d), kStsOk);
  EXPECT_EQ(ippsIIR_32f_I(fx, 5, f), kStsOk);
  EXPECT_EQ(ippsIIRFree_64f(d), kStsOk);
}

// Orders and section counts whose state no 32-bit size holds are refused
// with -9 before a coefficient is read.
TEST(IIRFilterMemory, HugeStatesAreRefusedBeforeAnyCoefficientIsRead) {
  const double taps[6] = {1, 0, 0, 1, 0, 0};
  const float fTaps[6] = {1, 0, 0, 1, 0, 0};
  // Each array holds only six coefficients, so refusing these counts with an allocation error
  // shows the size is checked before coefficients past them are read.
  for (std::int32_t count : {1 << 28, 1 << 30, 2147483647}) {
    IIRState<double>* d = nullptr;
    IIRState<float>* f = nullptr;
    EXPECT_EQ(ippsIIRInitAlloc_64f(&d, taps, count, nullptr), kStsMemAllocErr) << count;
    EXPECT_EQ(ippsIIRInitAlloc_32f(&f, fTaps, count, nullptr), kStsMemAllocErr) << count;
    EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(&d, taps, count, nullptr), kStsMemAllocErr) << count;
  }
}

}  // namespace
}  // namespace vx::vm
