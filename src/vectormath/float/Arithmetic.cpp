#include "vectormath/float/Arithmetic.h"

#include <concepts>
#include <functional>
#include <limits>
#include <optional>

#include "vectormath/float/EntryChecks.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::vm {

namespace {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "extended precision is the x87 format");

// Element operations take the vector's element first and the other operand
// second, compute in extended precision and round once.

template <class ExtendedOperation>
struct PartByPart {
  template <std::floating_point Real>
  static Real Of(Real x, Real y) {
    return static_cast<Real>(
        ExtendedOperation{}(static_cast<Extended>(x), static_cast<Extended>(y)));
  }
  static Complex64f Of(Complex64f x, Complex64f y) { return {Of(x.re, y.re), Of(x.im, y.im)}; }
};

// kIdentity: a real constant that leaves every element as it is;
// kAbsorbing: a real constant that turns every element into +0.
struct Sum : PartByPart<std::plus<Extended>> {
  static constexpr int kIdentity = 0;
};

struct Difference : PartByPart<std::minus<Extended>> {
  static constexpr int kIdentity = 0;
};

struct ReverseDifference {
  template <class T>
  static T Of(T x, T y) {
    return Difference::Of(y, x);
  }
};

struct Product {
  static constexpr int kIdentity = 1;
  static constexpr int kAbsorbing = 0;

  template <std::floating_point Real>
  static Real Of(Real x, Real y) {
    return static_cast<Real>(static_cast<Extended>(x) * static_cast<Extended>(y));
  }
  // (c + id)(a + ib): both parts are read before the result is stored.
  static Complex64f Of(Complex64f x, Complex64f y) {
    const Extended a = y.re, b = y.im, c = x.re, d = x.im;
    return {static_cast<double>(c * a - d * b), static_cast<double>(c * b + d * a)};
  }
};

template <class Operation>
concept HasIdentity = requires {
  Operation::kIdentity;
};
template <class Operation>
concept HasAbsorbing = requires {
  Operation::kAbsorbing;
};

VectorStatus CopyElements(const double* pSrc, double* pDst, std::int32_t len) {
  return ippsCopy_64f(pSrc, pDst, len);
}
VectorStatus CopyElements(const float* pSrc, float* pDst, std::int32_t len) {
  return ippsCopy_32f(pSrc, pDst, len);
}
VectorStatus ZeroElements(double* pDst, std::int32_t len) {
  return ippsZero_64f(pDst, len);
}
VectorStatus ZeroElements(float* pDst, std::int32_t len) {
  return ippsZero_32f(pDst, len);
}

// pDst[i] = Operation(pSrc1[i], pSrc2[i]); pDst may be either source.
template <class Operation, class T>
VectorStatus WithVector(const T* pSrc1, const T* pSrc2, T* pDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc1, pSrc2, pDst); status != kStsOk)
    return status;
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = Operation::Of(pSrc1[i], pSrc2[i]);
  return kStsOk;
}

// The complex additions and subtraction work as on 2 x len doubles, whose
// checks come after the length's. They run over the complex elements part by
// part instead, which gives the same bits and cannot overflow the count.
template <class Operation>
VectorStatus WithComplexVector(const Complex64f* pSrc1, const Complex64f* pSrc2, Complex64f* pDst,
                               std::int32_t len) {
  if (len < 1) return kStsSizeErr;
  return WithVector<Operation>(pSrc1, pSrc2, pDst, len);
}

// pDst[i] = Operation(pSrc[i], val); pDst may be pSrc. A real identity
// constant copies (in place: writes nothing), a real absorbing one zero-fills.
// The copy counts elements, not bytes, so no length can overflow it.
template <class Operation, class T>
VectorStatus WithConstant(const T* pSrc, T val, T* pDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  if constexpr (std::floating_point<T> && HasIdentity<Operation>) {
    if (val == static_cast<T>(Operation::kIdentity))
      return pSrc == pDst ? kStsOk : CopyElements(pSrc, pDst, len);
  }
  if constexpr (std::floating_point<T> && HasAbsorbing<Operation>) {
    if (val == static_cast<T>(Operation::kAbsorbing)) return ZeroElements(pDst, len);
  }
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = Operation::Of(pSrc[i], val);
  return kStsOk;
}

// x /= divisor; for a zero divisor stores the substitute and returns false.
bool Divide(double& x, double divisor) {
  if (divisor != 0) {
    x = static_cast<double>(static_cast<Extended>(x) / divisor);
    return true;
  }
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  x = x > 0 ? kInfinity : x < 0 ? -kInfinity : kDefaultNaN;
  return false;
}

// |z|^2 in extended precision: zero only for a zero z, as the squares of
// doubles neither overflow nor underflow there.
Extended SquaredMagnitude(Complex64f z) {
  return static_cast<Extended>(z.re) * z.re + static_cast<Extended>(z.im) * z.im;
}

bool Divide(Complex64f& x, Complex64f divisor) {
  const Extended m = SquaredMagnitude(divisor);
  if (m == 0) {
    x = {kDefaultNaN, kDefaultNaN};
    return false;
  }
  const Extended a = divisor.re, b = divisor.im, c = x.re, d = x.im;
  const Extended r = 1 / m;
  x = {static_cast<double>((a * c + b * d) * r), static_cast<double>((a * d - b * c) * r)};
  return true;
}

// pSrcDst[i] /= pSrc[i] over the whole vector; 6 when a divisor was zero.
template <class T>
VectorStatus DivideByVector(const T* pSrc, T* pSrcDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pSrcDst); status != kStsOk)
    return status;
  VectorStatus status = kStsOk;
  for (std::int32_t i = 0; i < len; ++i)
    if (!Divide(pSrcDst[i], pSrc[i])) status = kStsWarnDivByZero;
  return status;
}

// The factor that divides by val, rounded to double; none for a zero val.
std::optional<double> Reciprocal(double val) {
  if (val == 0) return std::nullopt;
  return static_cast<double>(1 / static_cast<Extended>(val));
}

// conj(val) / |val|^2, with the squared magnitude inverted unrounded.
std::optional<Complex64f> Reciprocal(Complex64f val) {
  const Extended m = SquaredMagnitude(val);
  if (m == 0) return std::nullopt;
  const Extended r = 1 / m;
  return Complex64f{static_cast<double>(val.re * r), static_cast<double>(-val.im * r)};
}

// Multiplies by the rounded reciprocal of val, with the product's shortcuts.
template <class T>
VectorStatus DivideByConstant(const T* pSrc, T val, T* pDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  const std::optional<T> reciprocal = Reciprocal(val);
  if (!reciprocal) return kStsDivByZeroErr;
  return WithConstant<Product>(pSrc, *reciprocal, pDst, len);
}

}  // namespace

VectorStatus ippsAdd_64f(const double* pSrc1, const double* pSrc2, double* pDst, std::int32_t len) {
  return WithVector<Sum>(pSrc1, pSrc2, pDst, len);
}
VectorStatus ippsAdd_64fc(const Complex64f* pSrc1, const Complex64f* pSrc2, Complex64f* pDst,
                          std::int32_t len) {
  return WithComplexVector<Sum>(pSrc1, pSrc2, pDst, len);
}
VectorStatus ippsAdd_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len) {
  return WithVector<Sum>(pSrcDst, pSrc, pSrcDst, len);
}
VectorStatus ippsAdd_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len) {
  return WithComplexVector<Sum>(pSrcDst, pSrc, pSrcDst, len);
}

VectorStatus ippsSub_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len) {
  return WithVector<Difference>(pSrcDst, pSrc, pSrcDst, len);
}
VectorStatus ippsSub_32f_I(const float* pSrc, float* pSrcDst, std::int32_t len) {
  return WithVector<Difference>(pSrcDst, pSrc, pSrcDst, len);
}
VectorStatus ippsSub_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len) {
  return WithComplexVector<Difference>(pSrcDst, pSrc, pSrcDst, len);
}

VectorStatus ippsMul_64f(const double* pSrc1, const double* pSrc2, double* pDst, std::int32_t len) {
  return WithVector<Product>(pSrc1, pSrc2, pDst, len);
}
VectorStatus ippsMul_32f(const float* pSrc1, const float* pSrc2, float* pDst, std::int32_t len) {
  return WithVector<Product>(pSrc1, pSrc2, pDst, len);
}
VectorStatus ippsMul_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len) {
  return WithVector<Product>(pSrcDst, pSrc, pSrcDst, len);
}
VectorStatus ippsMul_32f_I(const float* pSrc, float* pSrcDst, std::int32_t len) {
  return WithVector<Product>(pSrcDst, pSrc, pSrcDst, len);
}
VectorStatus ippsMul_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len) {
  return WithVector<Product>(pSrcDst, pSrc, pSrcDst, len);
}

VectorStatus ippsDiv_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len) {
  return DivideByVector(pSrc, pSrcDst, len);
}
VectorStatus ippsDiv_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len) {
  return DivideByVector(pSrc, pSrcDst, len);
}

VectorStatus ippsAddC_64f(const double* pSrc, double val, double* pDst, std::int32_t len) {
  return WithConstant<Sum>(pSrc, val, pDst, len);
}
VectorStatus ippsAddC_64f_I(double val, double* pSrcDst, std::int32_t len) {
  return WithConstant<Sum>(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsAddC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len) {
  return WithConstant<Sum>(pSrc, val, pDst, len);
}
VectorStatus ippsAddC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len) {
  return WithConstant<Sum>(pSrcDst, val, pSrcDst, len);
}

VectorStatus ippsSubC_64f(const double* pSrc, double val, double* pDst, std::int32_t len) {
  return WithConstant<Difference>(pSrc, val, pDst, len);
}
VectorStatus ippsSubC_64f_I(double val, double* pSrcDst, std::int32_t len) {
  return WithConstant<Difference>(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsSubC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len) {
  return WithConstant<Difference>(pSrc, val, pDst, len);
}
VectorStatus ippsSubC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len) {
  return WithConstant<Difference>(pSrcDst, val, pSrcDst, len);
}

VectorStatus ippsSubCRev_64f(const double* pSrc, double val, double* pDst, std::int32_t len) {
  return WithConstant<ReverseDifference>(pSrc, val, pDst, len);
}
VectorStatus ippsSubCRev_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                              std::int32_t len) {
  return WithConstant<ReverseDifference>(pSrc, val, pDst, len);
}

VectorStatus ippsMulC_64f(const double* pSrc, double val, double* pDst, std::int32_t len) {
  return WithConstant<Product>(pSrc, val, pDst, len);
}
VectorStatus ippsMulC_64f_I(double val, double* pSrcDst, std::int32_t len) {
  return WithConstant<Product>(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsMulC_32f_I(float val, float* pSrcDst, std::int32_t len) {
  return WithConstant<Product>(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsMulC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len) {
  return WithConstant<Product>(pSrc, val, pDst, len);
}
VectorStatus ippsMulC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len) {
  return WithConstant<Product>(pSrcDst, val, pSrcDst, len);
}

VectorStatus ippsDivC_64f(const double* pSrc, double val, double* pDst, std::int32_t len) {
  return DivideByConstant(pSrc, val, pDst, len);
}
VectorStatus ippsDivC_64f_I(double val, double* pSrcDst, std::int32_t len) {
  return DivideByConstant(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsDivC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len) {
  return DivideByConstant(pSrc, val, pDst, len);
}
VectorStatus ippsDivC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len) {
  return DivideByConstant(pSrcDst, val, pSrcDst, len);
}

}  // namespace vx::vm
