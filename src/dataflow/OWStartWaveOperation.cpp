/*
 * Builds the start operation of an audio stream from a format record, falling back to the default
 * stereo 16-bit format when no record is given. The first constructor copies an extensible record
 * and takes the stream rate from that record. The second widens a plain record into an extensible
 * one and takes the rate from its caller instead.
 */
#include "dataflow/OWStartWaveOperation.h"

namespace vx {

namespace {

// The default stream's rate serves twice: in the default format record, and as the operation's
// rate when the first constructor gets no record.
constexpr std::uint32_t kDefaultRate = 11024;

// A null record yields the default format, so both constructors fall back to the same stream.
TALWaveFormatExtensible ExtensibleOf(const TWaveFormatEx* waveFormat) {
  if (waveFormat == nullptr) return TOWStartWaveOperation::DefaultWaveFormat();
  TALWaveFormatExtensible format{};
  format.wFormatTag = kWaveFormatExtensible;
  format.nChannels = waveFormat->nChannels;
  format.nSamplesPerSec = waveFormat->nSamplesPerSec;
  format.nAvgBytesPerSec = waveFormat->nAvgBytesPerSec;
  format.nBlockAlign = waveFormat->nBlockAlign;
  format.wBitsPerSample = waveFormat->wBitsPerSample;
  format.cbSize = kExtensibleExtraSize;
  format.wValidBitsPerSample = format.wBitsPerSample;
  format.dwChannelMask = DefaultChannelMask(format.nChannels);
  format.SubFormat = kPcmSubFormat;
  return format;
}

}  // namespace

TALWaveFormatExtensible TOWStartWaveOperation::DefaultWaveFormat() {
  return MakeWaveFormat(kDefaultRate, 16, 2, DefaultChannelMask(2));
}

// The base rate is read from the same record that is copied, so the operation's rate and
// WaveFormat.nSamplesPerSec agree.
TOWStartWaveOperation::TOWStartWaveOperation(const TALWaveFormatExtensible* waveFormat, bool paused)
    : TOWStartSampleRateOperation(waveFormat != nullptr ? waveFormat->nSamplesPerSec
                                                        : kDefaultRate),
      WaveFormat(waveFormat != nullptr ? *waveFormat : DefaultWaveFormat()),
      Paused(paused) {}

// The base rate is `bufferRate`, so it may differ from the record's nSamplesPerSec.
TOWStartWaveOperation::TOWStartWaveOperation(float bufferRate, const TWaveFormatEx* waveFormat,
                                             bool paused)
    : TOWStartSampleRateOperation(bufferRate),
      WaveFormat(ExtensibleOf(waveFormat)),
      Paused(paused) {}

}  // namespace vx
