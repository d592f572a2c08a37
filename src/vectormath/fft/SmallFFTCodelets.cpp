/*
 * Unrolled transforms of 1 to 8 points, reached through function-pointer tables indexed by order,
 * one table per direction and scaling. Each member copies its inputs into locals, does its
 * butterflies there, and writes every output at the end, times scale when scaled. The complex
 * 8-point member splits into two 4-point DFTs joined by eighth-turn twiddles; the real members
 * compute the NyquistSecond layout directly from closed-form sums.
 */
#include "vectormath/fft/SmallFFTCodelets.h"

#include <array>

namespace vx::fft {

namespace {

constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kSqrt2 = 1.4142135623730951;

struct Cx {
  double re, im;
};
Cx operator+(Cx a, Cx b) {
  return {a.re + b.re, a.im + b.im};
}
Cx operator-(Cx a, Cx b) {
  return {a.re - b.re, a.im - b.im};
}

// a times -i (forward) or +i (inverse): exact.
template <Direction D>
Cx QuarterTurn(Cx a) {
  // (re, im) times -i is (im, -re).
  return D == Direction::Forward ? Cx{a.im, -a.re} : Cx{-a.im, a.re};
}

// a times e^(-i*pi/4) (forward) or e^(+i*pi/4) (inverse).
template <Direction D>
Cx EighthTurn(Cx a) {
  // e^(-i*pi/4) = (1 - i)/sqrt 2, so (a + bi) times it is ((a + b) + (b - a)i)/sqrt 2.
  return D == Direction::Forward ? Cx{kSqrtHalf * (a.re + a.im), kSqrtHalf * (a.im - a.re)}
                                 : Cx{kSqrtHalf * (a.re - a.im), kSqrtHalf * (a.im + a.re)};
}

template <Direction D>
void Dft4(Cx x0, Cx x1, Cx x2, Cx x3, Cx y[4]) {
  // Two radix-2 stages; direction enters only through d1, e.g. forward y1 = x0 - x2 - i(x1 - x3).
  const Cx s0 = x0 + x2, d0 = x0 - x2, s1 = x1 + x3, d1 = QuarterTurn<D>(x1 - x3);
  y[0] = s0 + s1;
  y[1] = d0 + d1;
  y[2] = s0 - s1;
  y[3] = d0 - d1;
}

template <int Order, Direction D, bool Scaled>
void ComplexMember(const Complex64f* src, Complex64f* dst, double scale) {
  constexpr int n = 1 << Order;
  Cx x[n];
  // Inputs go to locals first, so dst may equal src.
  for (int i = 0; i < n; ++i) x[i] = {src[i].re, src[i].im};
  Cx y[n];
  if constexpr (Order == 0) {
    y[0] = x[0];
  } else if constexpr (Order == 1) {
    y[0] = x[0] + x[1];
    y[1] = x[0] - x[1];
  } else if constexpr (Order == 2) {
    Dft4<D>(x[0], x[1], x[2], x[3], y);
  } else {
    Cx even[4], odd[4];
    Dft4<D>(x[0], x[2], x[4], x[6], even);
    Dft4<D>(x[1], x[3], x[5], x[7], odd);
    // Odd outputs are rotated by w^k with w = e^(-+i*pi/4): w^0 not at all, w^1 an eighth turn,
    // w^2 a quarter turn, w^3 a quarter turn of an eighth turn; then y[k] and y[k+4] take sum and
    // difference.
    const Cx w1 = EighthTurn<D>(odd[1]);
    const Cx t[4] = {odd[0], w1, QuarterTurn<D>(odd[2]), QuarterTurn<D>(EighthTurn<D>(odd[3]))};
    for (int k = 0; k < 4; ++k) {
      y[k] = even[k] + t[k];
      y[k + 4] = even[k] - t[k];
    }
  }
  for (int i = 0; i < n; ++i)
    dst[i] = Scaled ? Complex64f{y[i].re * scale, y[i].im * scale} : Complex64f{y[i].re, y[i].im};
}

// Every input is read before any output is written, so members run in place.
template <int N>
std::array<double, N> Inputs(const double* src) {
  std::array<double, N> x;
  for (int i = 0; i < N; ++i) x[i] = src[i];
  return x;
}

template <bool Scaled, int N>
void Store(const double (&y)[N], double* dst, double scale) {
  for (int i = 0; i < N; ++i) dst[i] = Scaled ? y[i] * scale : y[i];
}

// Writes the NyquistSecond layout of the 2^Order-point real transform.
template <int Order, bool Scaled>
void RealForwardMember(const double* src, double* dst, double scale) {
  const auto x = Inputs<1 << Order>(src);
  if constexpr (Order == 0) {
    Store<Scaled>({x[0]}, dst, scale);
  } else if constexpr (Order == 1) {
    Store<Scaled>({x[0] + x[1], x[0] - x[1]}, dst, scale);
  } else if constexpr (Order == 2) {
    // [R0, R2, R1, I1]: X1 = x0 - i*x1 - x2 + i*x3, so R1 = x0 - x2 and I1 = x3 - x1.
    Store<Scaled>(
        {(x[0] + x[2]) + (x[1] + x[3]), (x[0] + x[2]) - (x[1] + x[3]), x[0] - x[2], x[3] - x[1]},
        dst, scale);
  } else {
    const double t0 = x[0] + x[4], t1 = x[0] - x[4], t2 = x[2] + x[6], t3 = x[2] - x[6];
    const double t4 = x[1] + x[5], t5 = x[1] - x[5], t6 = x[3] + x[7], t7 = x[3] - x[7];
    // Layout [R0, R4, R1, I1, R2, I2, R3, I3]; e.g. R1 = t1 + sqrt(1/2)(t5 - t7), from cos(pi*n/4)
    // = 1, c, 0, -c, -1, -c, 0, c.
    const double a = kSqrtHalf * (t5 - t7), b = kSqrtHalf * (t5 + t7);
    Store<Scaled>({(t0 + t2) + (t4 + t6), (t0 + t2) - (t4 + t6), t1 + a, -t3 - b, t0 - t2, t6 - t4,
                   t1 - a, t3 - b},
                  dst, scale);
  }
}

// Orders 2 and 3: reads the NyquistSecond layout and writes
// y_j = R0 + (-1)^j R(n/2) + 2 sum (Rk cos - Ik sin). Orders 0 and 1 are the
// forward members, which are their own inverses.
template <int Order, bool Scaled>
void RealInverseMember(const double* src, double* dst, double scale) {
  const auto x = Inputs<1 << Order>(src);
  if constexpr (Order == 2) {
    const double a = x[0] + x[1], b = x[0] - x[1];
    // y1 = R0 - R2 + 2(R1 cos(pi/2) - I1 sin(pi/2)) = b - 2*I1; y3 mirrors it with +2*I1.
    Store<Scaled>({a + 2 * x[2], b - 2 * x[3], a - 2 * x[2], b + 2 * x[3]}, dst, scale);
  } else {
    const double r0 = x[0], r4 = x[1], r1 = x[2], i1 = x[3], r2 = x[4], i2 = x[5], r3 = x[6],
                 i3 = x[7];
    const double a = r0 + r4, b = r0 - r4;
    const double evenSum = a + 2 * r2, evenDiff = a - 2 * r2;
    const double oddSum = b - 2 * i2, oddDiff = b + 2 * i2;
    const double p = 2 * (r1 + r3), q = 2 * (i1 - i3);
    // kSqrt2 is 2*sqrt(1/2): the doubling of each term folded into the cos(pi/4) factor.
    const double u = kSqrt2 * ((r1 - r3) - (i1 + i3)), v = kSqrt2 * ((r1 - r3) + (i1 + i3));
    Store<Scaled>({evenSum + p, oddSum + u, evenDiff - q, oddDiff - v, evenSum - p, oddSum - u,
                   evenDiff + q, oddDiff + v},
                  dst, scale);
  }
}

template <Direction D, bool Scaled>
constexpr ComplexCodelet kComplexMembers[4] = {
    ComplexMember<0, D, Scaled>, ComplexMember<1, D, Scaled>, ComplexMember<2, D, Scaled>,
    ComplexMember<3, D, Scaled>};

template <bool Scaled>
constexpr RealCodelet kRealForwardMembers[4] = {
    RealForwardMember<0, Scaled>, RealForwardMember<1, Scaled>, RealForwardMember<2, Scaled>,
    RealForwardMember<3, Scaled>};

template <bool Scaled>
constexpr RealCodelet kRealInverseMembers[4] = {
    RealForwardMember<0, Scaled>, RealForwardMember<1, Scaled>, RealInverseMember<2, Scaled>,
    RealInverseMember<3, Scaled>};

}  // namespace

// order must be 0..3, the only entries the tables hold.
ComplexCodelet SmallComplexCodelet(int order, Direction direction, bool scaled) {
  if (direction == Direction::Forward)
    return scaled ? kComplexMembers<Direction::Forward, true>[order]
                  : kComplexMembers<Direction::Forward, false>[order];
  return scaled ? kComplexMembers<Direction::Inverse, true>[order]
                : kComplexMembers<Direction::Inverse, false>[order];
}

RealCodelet SmallRealForwardCodelet(int order, bool scaled) {
  return scaled ? kRealForwardMembers<true>[order] : kRealForwardMembers<false>[order];
}

RealCodelet SmallRealInverseCodelet(int order, bool scaled) {
  return scaled ? kRealInverseMembers<true>[order] : kRealInverseMembers<false>[order];
}

}  // namespace vx::fft
