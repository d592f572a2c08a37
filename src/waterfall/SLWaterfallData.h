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

  // A real line of the values, each converted to double (integers unscaled).
  template <class T>
  static IPtr<TSLRealBuffer> ToLine(const T* values, std::uint32_t size) {
    const IPtr<TSLRealBuffer> line = TSLRealBuffer::CreateSize(size);
    double* items = line->Write();
    for (std::uint32_t i = 0; i < size; ++i) items[i] = static_cast<double>(values[i]);
    return line;
  }

 private:
  TSLWaterfall& FWaterfall;
};

}  // namespace vx
