// A reset racing the device's own completions: every buffer is handed back
// exactly once, and none after the reset has returned. Real-time pacing moves
// buffers of both directions by itself while the test calls on the devices.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/wave/WaveDevices.h"
#include "support/VirtualWave.h"

namespace vx::wave {
namespace {

// Counts capture buffers handed back through the device callback; atomic because completions can
// arrive from the device thread while the test thread resets and reads.
struct Counter {
  std::atomic<int> handedBack{0};
  static void Callback(WaveHandle, std::uint32_t message, std::uintptr_t instance,
                       std::uintptr_t, std::uintptr_t) {
    // Only MM_WIM_DATA counts, since open and close notices come through the same callback;
    // instance is the Counter's address given at open.
    if (message == MM_WIM_DATA) ++reinterpret_cast<Counter*>(instance)->handedBack;
  }
};

TEST(VirtualWaveBackendThread, ResetWaitsForACompletionInProgress) {
  testing_support::ScopedVirtualWave backend;
  // A packed format record for 8000 Hz mono 16-bit PCM: 2 bytes per frame, so 8000 × 2 = 16000
  // bytes per second.
  const struct {
    std::uint16_t tag = 1, channels = 1;
    std::uint32_t rate = 8000, bytesPerSecond = 16000;
    std::uint16_t blockAlign = 2, bits = 16, extraSize = 0;
  } __attribute__((packed)) record;
  Counter counter;
  WaveHandle handle = 0;
  ASSERT_EQ(waveInOpen(&handle, WAVE_MAPPER, RecordBytes(record), Counter::Callback,
                       reinterpret_cast<std::uintptr_t>(&counter), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::atomic<bool> done{false};
  // Completes capture buffers in a tight loop, so completions race every start and reset below.
  std::thread device([&] {
    while (!done) backend->Complete(WaveDirection::Capture);
  });
  constexpr int kRounds = 200;
  constexpr int kBuffers = 8;
  for (int round = 0; round < kRounds; ++round) {
    // Fresh memory each round, freed when the round ends, so a device still writing after the
    // reset would write into freed memory.
    std::vector<std::vector<std::uint8_t>> memory(kBuffers, std::vector<std::uint8_t>(256));
    std::vector<WaveHeader> headers(kBuffers);
    for (int i = 0; i < kBuffers; ++i) {
      headers[i].lpData = memory[i].data();
      headers[i].dwBufferLength = 256;
      ASSERT_EQ(waveInPrepareHeader(handle, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveInAddBuffer(handle, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    // Reset right after start, while the device thread may be in the middle of a completion; the
    // checks below expect the reset to return only once no buffer is still queued.
    ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    // The memory goes now: the device must be done with it.
    for (WaveHeader& header : headers) {
      ASSERT_EQ(header.dwFlags & WHDR_INQUEUE, 0u);
      ASSERT_EQ(waveInUnprepareHeader(handle, &header, sizeof(WaveHeader)), MMSYSERR_NOERROR);
    }
  }
  done = true;
  device.join();
  // 200 rounds of 8 buffers give 1600 if each buffer came back exactly once, whether by completion
  // or by the reset.
  EXPECT_EQ(counter.handedBack, kRounds * kBuffers);
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST(VirtualWaveBackendThread, RealTimePacingPlaysAndRecordsByItself) {
  testing_support::ScopedVirtualWave backend;
  // With real-time pacing the backend moves buffers by itself, so this test never calls Complete.
  backend->SetRealTime(true);
  const struct {
    std::uint16_t tag = 1, channels = 1;
    std::uint32_t rate = 8000, bytesPerSecond = 16000;
    std::uint16_t blockAlign = 2, bits = 16, extraSize = 0;
  } __attribute__((packed)) record;
  Counter counter;
  WaveHandle in = 0;
  WaveHandle out = 0;
  ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, RecordBytes(record), Counter::Callback,
                       reinterpret_cast<std::uintptr_t>(&counter), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  // Playback has no callback; its progress is read from the backend instead.
  ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, RecordBytes(record), nullptr, 0, CALLBACK_NULL),
            MMSYSERR_NOERROR);
  constexpr int kBuffers = 4;  // 10 ms each
  // The first four headers capture and the last four play; all memory starts as ones so the played
  // bytes can be checked.
  std::vector<std::vector<std::uint8_t>> memory(2 * kBuffers, std::vector<std::uint8_t>(160, 1));
  std::vector<WaveHeader> headers(2 * kBuffers);
  for (int i = 0; i < 2 * kBuffers; ++i) {
    headers[i].lpData = memory[i].data();
    headers[i].dwBufferLength = 160;
    if (i < kBuffers) {
      ASSERT_EQ(waveInPrepareHeader(in, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveInAddBuffer(in, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
    } else {
      ASSERT_EQ(waveOutPrepareHeader(out, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(out, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
    }
  }
  ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
  // Waits until all four capture buffers came back and four playback buffers were played, with no
  // call from the test driving the device.
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] { return counter.handedBack == kBuffers && backend->PlayedBuffers() == kBuffers; }));
  // Four buffers of 160 ones, played whole and in order.
  EXPECT_EQ(backend->Played(), std::vector<std::uint8_t>(kBuffers * 160, 1));
  EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
  backend->SetRealTime(false);
}

}  // namespace
}  // namespace vx::wave
