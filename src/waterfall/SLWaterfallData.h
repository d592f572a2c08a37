#pragma once
// The waterfall's data access object: feeds lines in and reads them back
// without a pin. Values of any of the usual kinds become a real line (integers
// unscaled); SetData replaces a line counted over the history and then the
// held lines, and raises ERangeError "Index out of range = %u" beyond them.

#include <cstdint>
#include <vector>

#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLRealBufferArray.h"

namespace vx {

class TSLWaterfall;

class TSLWaterfallData {
 public:
  explicit TSLWaterfallData(TSLWaterfall& waterfall) : FWaterfall(waterfall) {}

  // The stream's sample rate as stored (0 stays 0); setting it relabels the frequencies.
  double SampleRate() const;
  void SetSampleRate(double value);

  void AddData(const IPtr<TSLRealBuffer>& buffer);
  void AddData(const IPtr<TSLIntegerBuffer>& buffer);
  template <class T>
  void AddData(const T* values, std::uint32_t size) {
    AddData(ToLine(values, size));
  }

  void SetData(std::uint32_t index, const IPtr<TSLRealBuffer>& buffer);
  void SetData(std::uint32_t index, const IPtr<TSLIntegerBuffer>& buffer);
  template <class T>
  void SetData(std::uint32_t index, const T* values, std::uint32_t size) {
    SetData(index, ToLine(values, size));
  }
  // Clears the waterfall, then queues each buffer of the array in order.
  void SetData(ISLRealBufferArray& buffers);

  std::vector<IPtr<TSLRealBuffer>> GetData();
  std::vector<IPtr<TSLRealBuffer>> GetDrawData();
  void Clear();

  // A real line from 16-, 32- or 64-bit integers (unscaled), singles or doubles.
  static IPtr<TSLRealBuffer> ToLine(const std::uint16_t* values, std::uint32_t size);
  static IPtr<TSLRealBuffer> ToLine(const std::int16_t* values, std::uint32_t size);
  static IPtr<TSLRealBuffer> ToLine(const std::uint32_t* values, std::uint32_t size);
  static IPtr<TSLRealBuffer> ToLine(const std::uint64_t* values, std::uint32_t size);
  static IPtr<TSLRealBuffer> ToLine(const std::int64_t* values, std::uint32_t size);
  static IPtr<TSLRealBuffer> ToLine(const std::int32_t* values, std::uint32_t size);
  static IPtr<TSLRealBuffer> ToLine(const float* values, std::uint32_t size);
  static IPtr<TSLRealBuffer> ToLine(const double* values, std::uint32_t size);

 private:
  TSLWaterfall& FWaterfall;
};

}  // namespace vx
