#pragma once
// The row kernels of the general resize: they write the destination pixels of
// a plan from the sampling tables of both axes, top row first. Channels are
// interpolated independently with the same weights. Each source row that the
// interpolating kernels need is filtered horizontally once into a row buffer,
// and kept while the following destination rows still use it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "imageresize/ResizePixels.h"
#include "imageresize/ResizePlan.h"
#include "platform/rtl/Conversions.h"

namespace vx::vm {

// Where the Lanczos taps meet the picture's edges, relative to the region.
struct PictureEdges {
  std::int32_t x, y;           // the region's origin in the picture
  std::int32_t right, bottom;  // picture width and height less the origin
};

// The tables that an interpolating kernel reads.
template <class Weight, class Buffer>
struct KernelTables {
  const std::int32_t* rows;     // per destination row: tap row (relative to the region)
  const std::int32_t* columns;  // per destination column: tap column
  const Weight* rowWeights;     // per destination row, as the kind needs
  const Weight* columnWeights;  // per destination column
  Buffer* buffers;              // the kind's row buffers, rowLength elements apart
  std::int64_t rowLength;
  PictureEdges edges;
};

// Copies source pixel (rows[i], columns[j]) to destination pixel (i, j),
// unchanged bits. A destination row that samples the same source row as the
// one above it is a copy of that row (an enlargement repeats every row).
template <class T, int kChannels>
void NearestKernel(const ResizePlan& plan, const std::int32_t* rows, const std::int32_t* columns) {
  const std::size_t rowBytes = sizeof(T) * kChannels * static_cast<std::size_t>(plan.written.width);
  for (std::int32_t i = 0; i < plan.written.height; ++i) {
    T* destination = DestinationRow<T>(plan, i);
    if (i > 0 && rows[i] == rows[i - 1]) {
      std::memcpy(destination, DestinationRow<T>(plan, i - 1), rowBytes);
      continue;
    }
    const T* source = SourceRow<T>(plan, rows[i]);
    for (std::int32_t j = 0; j < plan.written.width; ++j)
      std::memcpy(destination + std::int64_t{j} * kChannels,
                  source + std::int64_t{columns[j]} * kChannels, sizeof(T) * kChannels);
  }
}

// The K horizontally filtered source rows first ... first + K - 1 that one
// destination row combines. Rows that the next destination row still needs
// are kept, so each source row is filtered once while consecutive destination
// rows share it.
template <int K, class Buffer>
class FilteredRows {
 public:
  FilteredRows(Buffer* buffers, std::int64_t rowLength) {
    for (int k = 0; k < K; ++k) rows_[k] = buffers + k * rowLength;
  }

  // filter(source row, buffer) fills a buffer.
  template <class Filter>
  void MoveTo(std::int64_t first, Filter& filter) {
    const std::int64_t advance = first - first_;
    std::int64_t fresh = K;
    if (held_ && advance >= 0 && advance < K) {
      std::rotate(rows_, rows_ + advance, rows_ + K);
      fresh = advance;
    }
    for (std::int64_t k = K - fresh; k < K; ++k) filter(first + k, rows_[k]);
    first_ = first;
    held_ = true;
  }

  const Buffer* operator[](int k) const { return rows_[k]; }

 private:
  Buffer* rows_[K];
  std::int64_t first_ = 0;
  bool held_ = false;
};

// The linear rule of an element type: the horizontal pass (Across) into a row
// buffer, the vertical pass (Down) from two buffers into the destination.
template <class T>
struct LinearRule;

// Integer pictures: weights in 1/16384 units, each pass rounding half up.
// Bytes keep six fraction bits in the buffers (64 x the value), 16-bit values
// none.
template <class T, int kAcrossShift, int kDownShift>
struct FixedPointLinearRule {
  using Weight = std::uint16_t;  // of the second pixel, 16384 = 1
  using Buffer = std::uint16_t;
  static Buffer Across(T first, T second, Weight w) {
    return static_cast<Buffer>((first * (16384 - w) + second * w + (1 << (kAcrossShift - 1))) >>
                               kAcrossShift);
  }
  static T Down(Buffer upper, Buffer lower, Weight a) {
    return static_cast<T>((upper * (16384 - a) + lower * a + (1 << (kDownShift - 1))) >>
                          kDownShift);
  }
};

template <>
struct LinearRule<std::uint8_t> : FixedPointLinearRule<std::uint8_t, 8, 20> {};

template <>
struct LinearRule<std::uint16_t> : FixedPointLinearRule<std::uint16_t, 14, 14> {};

template <>
struct LinearRule<float> {
  using Weight = float;  // fraction toward the second pixel
  using Buffer = float;
  static Buffer Across(float first, float second, Weight t) { return first + (second - first) * t; }
  static float Down(Buffer upper, Buffer lower, Weight a) { return a * lower + (1.0f - a) * upper; }
};

// Integer pictures store trunc(v + 0.5000001) held to the element's range.
template <class T>
T StoreRounded(float value) {
  if constexpr (std::is_floating_point_v<T>) {
    return value;
  } else {
    return HeldInRange<T>(TruncToInt<std::int64_t>(static_cast<double>(value) + 0.5000001));
  }
}

// The cubic through p0 ... p3 (at -1, 0, 1, 2) at t, in Newton form.
inline float CubicAt(float p0, float p1, float p2, float p3, float t) {
  const float d1 = p1 - p0;
  const float d2 = p2 - 2.0f * p1 + p0;
  const float d3 = p3 - 3.0f * p2 + 3.0f * p1 - p0;
  const float a = t + 1.0f;
  const float b = a * t * 0.5f;
  const float c = b * (t - 1.0f) / 3.0f;
  return p0 + a * d1 + b * d2 + c * d3;
}

// The frame of the interpolating kernels. For each destination row the cache
// moves to the row's first tap row (rows[i] + firstTap); a source row that it
// lacks is filtered with across(source row, destination column j, the kChannels
// values of column j), rows above or below the picture taking its edge row.
// down(cache, i, element e) then gives element e of destination row i.
template <class T, int kChannels, int kRows, class Weight, class Buffer, class Across, class Down>
void RunSeparable(const ResizePlan& plan, const KernelTables<Weight, Buffer>& tables, int firstTap,
                  Across across, Down down) {
  const std::int32_t width = plan.written.width;
  const PictureEdges& edges = tables.edges;
  auto filter = [&](std::int64_t row, Buffer* out) {
    const T* source = SourceRow<T>(plan, std::clamp<std::int64_t>(row, -edges.y, edges.bottom - 1));
    for (std::int32_t j = 0; j < width; ++j) across(source, j, out + std::int64_t{j} * kChannels);
  };
  FilteredRows<kRows, Buffer> cache(tables.buffers, tables.rowLength);
  for (std::int32_t i = 0; i < plan.written.height; ++i) {
    cache.MoveTo(std::int64_t{tables.rows[i]} + firstTap, filter);
    T* destination = DestinationRow<T>(plan, i);
    for (std::int64_t e = 0; e < std::int64_t{width} * kChannels; ++e)
      destination[e] = down(cache, i, e);
  }
}

// Linear: pixels (r, c), (r, c + 1), (r + 1, c), (r + 1, c + 1).
template <class T>
struct LinearKernel {
  using Weight = typename LinearRule<T>::Weight;
  using Buffer = typename LinearRule<T>::Buffer;
  static constexpr int kRows = 2;
  static constexpr int kWeightsPerSample = 1;

  template <int kChannels>
  static void Run(const ResizePlan& plan, const KernelTables<Weight, Buffer>& tables) {
    using Rule = LinearRule<T>;
    RunSeparable<T, kChannels, kRows>(
        plan, tables, 0,
        [&](const T* source, std::int32_t j, Buffer* out) {
          const T* p = source + std::int64_t{tables.columns[j]} * kChannels;
          for (int c = 0; c < kChannels; ++c)
            out[c] = Rule::Across(p[c], p[c + kChannels], tables.columnWeights[j]);
        },
        [&](const auto& rows, std::int32_t i, std::int64_t e) {
          return Rule::Down(rows[0][e], rows[1][e], tables.rowWeights[i]);
        });
  }
};

// Cubic: taps base - 1 ... base + 2 on both axes.
template <class T>
struct CubicKernel {
  using Weight = float;  // position relative to the base tap
  using Buffer = float;
  static constexpr int kRows = 4;
  static constexpr int kWeightsPerSample = 1;

  template <int kChannels>
  static void Run(const ResizePlan& plan, const KernelTables<Weight, Buffer>& tables) {
    RunSeparable<T, kChannels, kRows>(
        plan, tables, -1,
        [&](const T* source, std::int32_t j, Buffer* out) {
          const T* p = source + (std::int64_t{tables.columns[j]} - 1) * kChannels;
          const float t = tables.columnWeights[j];
          for (int c = 0; c < kChannels; ++c)
            out[c] = CubicAt(p[c], p[c + kChannels], p[c + 2 * kChannels], p[c + 3 * kChannels], t);
        },
        [&](const auto& rows, std::int32_t i, std::int64_t e) {
          return StoreRounded<T>(
              CubicAt(rows[0][e], rows[1][e], rows[2][e], rows[3][e], tables.rowWeights[i]));
        });
  }
};

// Lanczos: taps -2 ... +3 on both axes; a tap outside the picture takes the
// nearest edge pixel.
template <class T>
struct LanczosKernel {
  using Weight = float;
  using Buffer = float;
  static constexpr int kRows = 6;
  static constexpr int kWeightsPerSample = 6;

  template <int kChannels>
  static void Run(const ResizePlan& plan, const KernelTables<Weight, Buffer>& tables) {
    const PictureEdges& edges = tables.edges;
    RunSeparable<T, kChannels, kRows>(
        plan, tables, -2,
        [&](const T* source, std::int32_t j, Buffer* out) {
          std::int64_t tap[6];
          for (int k = 0; k < 6; ++k)
            tap[k] = std::clamp<std::int64_t>(std::int64_t{tables.columns[j]} + k - 2, -edges.x,
                                              edges.right - 1) *
                     kChannels;
          const float* w = tables.columnWeights + 6 * std::int64_t{j};
          for (int c = 0; c < kChannels; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 6; ++k) sum += w[k] * source[tap[k] + c];
            out[c] = sum;
          }
        },
        [&](const auto& rows, std::int32_t i, std::int64_t e) {
          const float* w = tables.rowWeights + 6 * std::int64_t{i};
          float sum = 0.0f;
          for (int k = 0; k < 6; ++k) sum += w[k] * rows[k][e];
          return StoreRounded<T>(sum);
        });
  }
};

}  // namespace vx::vm
