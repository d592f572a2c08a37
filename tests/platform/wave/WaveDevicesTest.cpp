/*
 * Tests the waveIn and waveOut device calls against the virtual backend, which each fixture
 * installs through ScopedVirtualWave and drives by hand. Devices are opened with Notices::Callback
 * and the Notices address as instance, so every open, data, done and close notice lands in one
 * list that the tests compare. Buffers own their memory and header. The tests prepare, queue,
 * start, complete through the backend, reset, unprepare and close in that order, checking header
 * flags, written bytes and the backend's call log along the way. FailNext injects backend failures
 * to show which ones the device layer passes on and what state it keeps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/wave/WaveDevices.h"
#include "support/VirtualWave.h"

namespace vx::wave {
namespace {

using testing_support::ScopedVirtualWave;

// One callback as received, with param1 read as a header pointer.
struct Notice {
  WaveHandle device;
  std::uint32_t message;
  WaveHeader* header;
};

// Records the notices of the devices opened with it as instance.
struct Notices {
  // Notices in arrival order, appended by Callback.
  std::vector<Notice> list;

  // The instance value is the Notices address from Instance(), so the object must outlive every
  // device opened with it.
  static void Callback(WaveHandle device, std::uint32_t message, std::uintptr_t instance,
                       std::uintptr_t param1, std::uintptr_t) {
    reinterpret_cast<Notices*>(instance)->list.push_back(
        {device, message, reinterpret_cast<WaveHeader*>(param1)});
  }
  std::uintptr_t Instance() { return reinterpret_cast<std::uintptr_t>(this); }
  std::vector<std::uint32_t> Messages() const {
    std::vector<std::uint32_t> messages;
    for (const Notice& n : list) messages.push_back(n.message);
    return messages;
  }
};

// A function callback plus WAVE_ALLOWSYNC; RefusesBadOpensBeforeTheBackendSeesThem shows these
// flags with a null callback are refused.
constexpr std::uint32_t kFlags = CALLBACK_FUNCTION | WAVE_ALLOWSYNC;
constexpr std::uint32_t kHeaderSize = sizeof(WaveHeader);

// The plain PCM record: 16-bit stereo at 44100 Hz.
struct PlainRecord {
  // 4 bytes per frame (2 channels × 2 bytes) × 44100 frames per second gives 176400 bytes per
  // second.
  std::uint16_t tag = 1, channels = 2;
  std::uint32_t rate = 44100, bytesPerSecond = 176400;
  std::uint16_t blockAlign = 4, bits = 16, extraSize = 0;
} __attribute__((packed));

// A header over its own memory.
struct Buffer {
  // The device keeps the header's address once it is prepared, so a prepared Buffer must stay
  // where it is.
  explicit Buffer(std::uint32_t bytes) : memory(bytes) {
    header.lpData = memory.data();
    header.dwBufferLength = bytes;
  }
  std::vector<std::uint8_t> memory;
  WaveHeader header;
};

class WaveDevicesTest : public ::testing::Test {
 protected:
  WaveHandle OpenCapture(std::uint32_t device = WAVE_MAPPER) {
    WaveHandle handle = 0;
    EXPECT_EQ(waveInOpen(&handle, device, RecordBytes(record), Notices::Callback,
                         notices.Instance(), kFlags),
              MMSYSERR_NOERROR);
    return handle;
  }
  // Prepares and queues `count` capture buffers of `bytes` each; `buffers`
  // starts empty and keeps them in place.
  void QueueCaptureBuffers(WaveHandle handle, int count, std::uint32_t bytes,
                           std::vector<Buffer>& buffers) {
    // Reserving first keeps emplace_back from relocating Buffers whose headers the device already
    // holds.
    buffers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      Buffer& b = buffers.emplace_back(bytes);
      ASSERT_EQ(waveInPrepareHeader(handle, &b.header, kHeaderSize), MMSYSERR_NOERROR);
      ASSERT_EQ(waveInAddBuffer(handle, &b.header, kHeaderSize), MMSYSERR_NOERROR);
    }
  }
  WaveHandle OpenPlayback() {
    WaveHandle handle = 0;
    EXPECT_EQ(waveOutOpen(&handle, WAVE_MAPPER, RecordBytes(record), Notices::Callback,
                          notices.Instance(), kFlags),
              MMSYSERR_NOERROR);
    return handle;
  }

  // Installs the virtual backend for the fixture's lifetime; the tests reach it through backend->.
  ScopedVirtualWave backend;
  // Tests may change this before opening, since every open reads it afresh.
  PlainRecord record;
  Notices notices;
};

// No fixture, so no backend is installed: counts are zero, calls that need a driver give
// MMSYSERR_NODRIVER, and handles unknown to the layer give MMSYSERR_INVALHANDLE.
TEST(WaveDevicesWithoutBackend, AnswerNoDriver) {
  EXPECT_EQ(waveInGetNumDevs(), 0u);
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  WaveCaps caps;
  EXPECT_EQ(waveInGetDevCaps(0, caps), MMSYSERR_NODRIVER);
  WaveHandle handle = 7;
  const PlainRecord record;
  EXPECT_EQ(waveOutOpen(&handle, WAVE_MAPPER, RecordBytes(record), nullptr, 0, 0),
            MMSYSERR_NODRIVER);
  // A failed open clears the handle it was given, 7 here.
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(waveOutReset(handle), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInClose(123), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveDevicesTest, ListsDevicesByNameInBackendOrder) {
  backend->SetDevices(WaveDirection::Capture, {"Mic A", "Mic B"});
  backend->SetDevices(WaveDirection::Playback, {"Speakers"});
  ASSERT_EQ(waveInGetNumDevs(), 2u);
  ASSERT_EQ(waveOutGetNumDevs(), 1u);
  WaveCaps caps;
  ASSERT_EQ(waveInGetDevCaps(1, caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.szPname, "Mic B");
  ASSERT_EQ(waveOutGetDevCaps(0, caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.szPname, "Speakers");
  EXPECT_EQ(waveInGetDevCaps(2, caps), MMSYSERR_BADDEVICEID);
  // The injected failure hits only the next name lookup, and caps keeps the name from the earlier
  // successful call.
  backend->FailNext(VirtualCall::DeviceName, MMSYSERR_NOMEM);
  EXPECT_EQ(waveInGetDevCaps(0, caps), MMSYSERR_NOMEM);
  EXPECT_EQ(caps.szPname, "Speakers");  // untouched by the failure
}

TEST_F(WaveDevicesTest, OpensTheDefaultOrANumberedDevice) {
  backend->SetDevices(WaveDirection::Capture, {"Mic A", "Mic B"});
  const WaveHandle first = OpenCapture();
  const WaveHandle second = OpenCapture(1);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  WaveHandle handle = 9;
  // Device 2 is one past the two capture devices.
  EXPECT_EQ(waveInOpen(&handle, 2, RecordBytes(record), Notices::Callback, notices.Instance(),
                       kFlags),
            MMSYSERR_BADDEVICEID);
  EXPECT_EQ(handle, 0u);
  const std::vector<VirtualCallRecord> log = backend->Log();
  std::vector<std::int64_t> opened;
  for (const VirtualCallRecord& r : log) {
    if (r.call == VirtualCall::Open && r.result == MMSYSERR_NOERROR) opened.push_back(r.device);
  }
  // The backend logs WAVE_MAPPER as device -1 and the numbered open as 1; the refused open is
  // filtered out by its result.
  EXPECT_EQ(opened, (std::vector<std::int64_t>{-1, 1}));
  EXPECT_EQ(notices.Messages(), (std::vector<std::uint32_t>{MM_WIM_OPEN, MM_WIM_OPEN}));
  EXPECT_EQ(notices.list[1].device, second);
}

TEST_F(WaveDevicesTest, RefusesBadOpensBeforeTheBackendSeesThem) {
  WaveHandle handle = 0;
  // The device layer rejects each of these by itself, as the zero open count below shows: a null
  // handle pointer, two flag values it refuses, a function callback with no function, and a block
  // alignment of 3 where the record implies 4.
  EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, RecordBytes(record), nullptr, 0, 0),
            MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInOpen(&handle, WAVE_MAPPER, RecordBytes(record), nullptr, 0, 0x40000),
            MMSYSERR_INVALFLAG);
  EXPECT_EQ(waveInOpen(&handle, WAVE_MAPPER, RecordBytes(record), nullptr, 0, kFlags | 0x100),
            MMSYSERR_INVALFLAG);
  EXPECT_EQ(waveInOpen(&handle, WAVE_MAPPER, RecordBytes(record), nullptr, 0, kFlags),
            MMSYSERR_INVALPARAM);
  record.blockAlign = 3;
  EXPECT_EQ(waveInOpen(&handle, WAVE_MAPPER, RecordBytes(record), nullptr, 0, 0),
            WAVERR_BADFORMAT);
  EXPECT_EQ(backend->Count(VirtualCall::Open), 0u);
}

TEST_F(WaveDevicesTest, PassesTheBackendsFailureOn) {
  // The backend's failure code comes back unchanged, the handle is zeroed, and no open notice is
  // sent.
  backend->FailNext(VirtualCall::Open, MMSYSERR_ALLOCATED);
  WaveHandle handle = 5;
  EXPECT_EQ(waveOutOpen(&handle, WAVE_MAPPER, RecordBytes(record), Notices::Callback,
                        notices.Instance(), kFlags),
            MMSYSERR_ALLOCATED);
  EXPECT_EQ(handle, 0u);
  EXPECT_TRUE(notices.list.empty());
}

TEST_F(WaveDevicesTest, HandlesBelongToTheirDirection) {
  const WaveHandle capture = OpenCapture();
  // A capture handle is unknown to the playback calls.
  EXPECT_EQ(waveOutPause(capture), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(capture), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInClose(capture), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(capture), MMSYSERR_INVALHANDLE);  // closed
  EXPECT_EQ(notices.Messages(), (std::vector<std::uint32_t>{MM_WIM_OPEN, MM_WIM_CLOSE}));
}

TEST_F(WaveDevicesTest, ChecksHeadersAndTheirStates) {
  const WaveHandle handle = OpenCapture();
  Buffer buffer(4096);
  // Rejected headers: a null one, a size 8 bytes short, and a zero-length buffer.
  EXPECT_EQ(waveInPrepareHeader(handle, nullptr, kHeaderSize), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInPrepareHeader(handle, &buffer.header, kHeaderSize - 8), MMSYSERR_INVALPARAM);
  Buffer empty(0);
  EXPECT_EQ(waveInPrepareHeader(handle, &empty.header, kHeaderSize), MMSYSERR_INVALPARAM);

  // A header must be prepared before it can be queued.
  EXPECT_EQ(waveInAddBuffer(handle, &buffer.header, kHeaderSize), WAVERR_UNPREPARED);
  ASSERT_EQ(waveInPrepareHeader(handle, &buffer.header, kHeaderSize), MMSYSERR_NOERROR);
  EXPECT_EQ(buffer.header.dwFlags, WHDR_PREPARED);
  ASSERT_EQ(waveInAddBuffer(handle, &buffer.header, kHeaderSize), MMSYSERR_NOERROR);
  EXPECT_EQ(buffer.header.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  // While a header is queued it cannot be queued again or unprepared, and the device cannot be
  // closed; only the first AddBuffer reached the backend.
  EXPECT_EQ(waveInAddBuffer(handle, &buffer.header, kHeaderSize), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveInUnprepareHeader(handle, &buffer.header, kHeaderSize), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveInClose(handle), WAVERR_STILLPLAYING);
  EXPECT_EQ(backend->Count(VirtualCall::AddBuffer), 1u);

  // Reset hands the buffer back: INQUEUE is cleared, DONE is set, and PREPARED stays until the
  // header is unprepared.
  ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(buffer.header.dwFlags, WHDR_PREPARED | WHDR_DONE);
  EXPECT_EQ(waveInUnprepareHeader(handle, &buffer.header, kHeaderSize), MMSYSERR_NOERROR);
  EXPECT_EQ(buffer.header.dwFlags, WHDR_DONE);
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveDevicesTest, ARefusedQueuingLeavesTheHeaderFree) {
  const WaveHandle handle = OpenPlayback();
  Buffer buffer(64);
  ASSERT_EQ(waveOutPrepareHeader(handle, &buffer.header, kHeaderSize), MMSYSERR_NOERROR);
  // The backend refuses the write, so the header keeps only PREPARED and is not left marked as
  // queued.
  backend->FailNext(VirtualCall::Write, MMSYSERR_NOMEM);
  EXPECT_EQ(waveOutWrite(handle, &buffer.header, kHeaderSize), MMSYSERR_NOMEM);
  EXPECT_EQ(buffer.header.dwFlags, WHDR_PREPARED);
  EXPECT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveDevicesTest, CaptureFillsBuffersWithTheSignalOnceStarted) {
  const WaveHandle handle = OpenCapture();
  std::vector<Buffer> buffers;
  // Two stereo 16-bit frames each.
  ASSERT_NO_FATAL_FAILURE(QueueCaptureBuffers(handle, 2, 8, buffers));
  EXPECT_EQ(backend->Complete(WaveDirection::Capture), 0u);  // not started
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  // Sets the byte count that completed buffers report: the last buffer reports 6 of its 8 bytes.
  backend->SetBytesRecorded(6);
  // Up to 5 completions are asked for, but only the 2 queued buffers complete.
  EXPECT_EQ(backend->Complete(WaveDirection::Capture, 5), 2u);

  // frame × 2 + channel, little-endian 16-bit, counted across buffers.
  EXPECT_EQ(buffers[0].memory, (std::vector<std::uint8_t>{0, 0, 1, 0, 2, 0, 3, 0}));
  // The values carry on across the buffer boundary: frame 2 starts at 4, not 0.
  EXPECT_EQ(buffers[1].memory, (std::vector<std::uint8_t>{4, 0, 5, 0, 6, 0, 7, 0}));
  EXPECT_EQ(buffers[1].header.dwBytesRecorded, 6u);
  EXPECT_EQ(notices.Messages(),
            (std::vector<std::uint32_t>{MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_DATA}));
  // The third notice, after open and the first data notice, belongs to the second buffer.
  EXPECT_EQ(notices.list[2].header, &buffers[1].header);
}

TEST_F(WaveDevicesTest, APeriodicSignalRepeatsAcrossBuffersInEveryChannel) {
  using Period = std::vector<std::int32_t>;
  struct Case {
    const char* name;
    std::function<void(VirtualWaveBackend&)> set;
    std::vector<std::uint8_t> first, second;  // two buffers of two stereo 16-bit frames
  };
  // Each frame takes the next period value in both channels. With {1, -2, 0x1234}, frames 0 to 3
  // get 1, -2, 0x1234, 1, and -2 is stored as FE FF in little-endian 16-bit.
  const Case cases[] = {
      {"three values",
       [](VirtualWaveBackend& b) {
         b.SetPeriodicSignal(Period{1, -2, 0x1234});
       },
       {1, 0, 1, 0, 0xFE, 0xFF, 0xFE, 0xFF},
       {0x34, 0x12, 0x34, 0x12, 1, 0, 1, 0}},
      {"one value",
       [](VirtualWaveBackend& b) { b.SetPeriodicSignal(Period{7}); },
       {7, 0, 7, 0, 7, 0, 7, 0},
       {7, 0, 7, 0, 7, 0, 7, 0}},
      {"none: silence", [](VirtualWaveBackend& b) { b.SetPeriodicSignal({}); },
       std::vector<std::uint8_t>(8, 0), std::vector<std::uint8_t>(8, 0)},
      {"a signal set afterwards takes its place again",
       [](VirtualWaveBackend& b) {
         b.SetPeriodicSignal(Period{7});
         b.SetSignal([](std::uint64_t frame, std::uint32_t channel) {
           return static_cast<std::int32_t>(frame * 2 + channel);
         });
       },
       {0, 0, 1, 0, 2, 0, 3, 0},
       {4, 0, 5, 0, 6, 0, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets its signal before the device is opened.
    c.set(*backend);
    const WaveHandle handle = OpenCapture();
    std::vector<Buffer> buffers;
    ASSERT_NO_FATAL_FAILURE(QueueCaptureBuffers(handle, 2, 8, buffers));
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    ASSERT_EQ(backend->Complete(WaveDirection::Capture, 2), 2u);
    EXPECT_EQ(buffers[0].memory, c.first);
    EXPECT_EQ(buffers[1].memory, c.second);
    // Reset, unprepare and close, so the next case opens with no device left open; the notices
    // list keeps growing across cases but is not checked here.
    ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    for (Buffer& b : buffers)
      ASSERT_EQ(waveInUnprepareHeader(handle, &b.header, kHeaderSize), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
  }
}

TEST_F(WaveDevicesTest, CaptureStoresEachSampleAtItsContainerWidthLowBytesFirst) {
  // Each sample is 0x44332210 plus frame × 2 + channel, which gives four samples over two stereo
  // frames.
  backend->SetSignal([](std::uint64_t frame, std::uint32_t channel) {
    return static_cast<std::int32_t>(0x44332210u + frame * 2 + channel);
  });
  for (const std::uint16_t bits : {8, 16, 24, 32}) {
    record.bits = bits;
    // Two channels of bits/8 bytes each: 8 bits gives 2, 32 bits gives 8.
    record.blockAlign = static_cast<std::uint16_t>(2 * bits / 8);
    record.bytesPerSecond = record.rate * record.blockAlign;
    const WaveHandle handle = OpenCapture();
    Buffer buffer(2u * record.blockAlign);  // two stereo frames
    ASSERT_EQ(waveInPrepareHeader(handle, &buffer.header, kHeaderSize), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(handle, &buffer.header, kHeaderSize), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    ASSERT_EQ(backend->Complete(WaveDirection::Capture), 1u);
    std::vector<std::uint8_t> expected;
    for (std::uint32_t sample = 0; sample < 4; ++sample) {
      const std::uint32_t value = 0x44332210u + sample;
      // Only the low bits/8 bytes of each value are kept, lowest first: at 8 bits, sample 1 is
      // stored as 0x11.
      for (std::uint32_t byte = 0; byte < bits / 8u; ++byte)
        expected.push_back(value >> (8 * byte));
    }
    EXPECT_EQ(buffer.memory, expected) << bits << " bits";
    ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInUnprepareHeader(handle, &buffer.header, kHeaderSize), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
  }
}

TEST_F(WaveDevicesTest, ResetHandsBackEveryQueuedBufferAndStopsCapture) {
  const WaveHandle handle = OpenCapture();
  // Started before any buffer is queued; the reset then hands back all three with no bytes
  // recorded, one notice each after the open.
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  std::vector<Buffer> buffers;
  ASSERT_NO_FATAL_FAILURE(QueueCaptureBuffers(handle, 3, 16, buffers));
  ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  ASSERT_EQ(notices.list.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(notices.list[i + 1].header, &buffers[i].header);
    EXPECT_EQ(buffers[i].header.dwBytesRecorded, 0u);
  }
  ASSERT_EQ(waveInPrepareHeader(handle, &buffers[0].header, kHeaderSize), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInAddBuffer(handle, &buffers[0].header, kHeaderSize), MMSYSERR_NOERROR);
  EXPECT_EQ(backend->Complete(WaveDirection::Capture), 0u);  // stopped by the reset
}

TEST_F(WaveDevicesTest, ALostDeviceHandsEveryBufferBackOnceAndCanStillBeClosed) {
  const WaveHandle handle = OpenCapture();
  std::vector<Buffer> buffers;
  ASSERT_NO_FATAL_FAILURE(QueueCaptureBuffers(handle, 3, 16, buffers));
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  // Losing the device hands back the three queued buffers at once, with nothing recorded.
  backend->LoseDevice(WaveDirection::Capture);
  ASSERT_EQ(notices.list.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(notices.list[i + 1].header, &buffers[i].header);
    EXPECT_EQ(buffers[i].header.dwBytesRecorded, 0u);
  }
  // After the loss, queueing and starting report MMSYSERR_NODRIVER and leave the header unqueued,
  // while reset, unprepare and close still succeed.
  EXPECT_EQ(waveInAddBuffer(handle, &buffers[0].header, kHeaderSize), MMSYSERR_NODRIVER);
  EXPECT_EQ(buffers[0].header.dwFlags & WHDR_INQUEUE, 0u);
  EXPECT_EQ(waveInStart(handle), MMSYSERR_NODRIVER);
  EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(notices.list.size(), 4u);  // nothing twice
  for (Buffer& b : buffers) {
    EXPECT_EQ(waveInUnprepareHeader(handle, &b.header, kHeaderSize), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveDevicesTest, PlaybackPlaysWhatIsWrittenUnlessPaused) {
  const WaveHandle handle = OpenPlayback();
  Buffer first(4), second(4);
  first.memory = {1, 2, 3, 4};
  second.memory = {5, 6, 7, 8};
  first.header.lpData = first.memory.data();
  second.header.lpData = second.memory.data();
  // Paused before writing, so the backend holds the buffers and completes none until the restart.
  ASSERT_EQ(waveOutPause(handle), MMSYSERR_NOERROR);
  for (Buffer* b : {&first, &second}) {
    ASSERT_EQ(waveOutPrepareHeader(handle, &b->header, kHeaderSize), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(handle, &b->header, kHeaderSize), MMSYSERR_NOERROR);
  }
  EXPECT_TRUE(backend->IsHeld(WaveDirection::Playback));
  EXPECT_EQ(backend->Complete(WaveDirection::Playback, 2), 0u);
  ASSERT_EQ(waveOutRestart(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(backend->Complete(WaveDirection::Playback, 2), 2u);
  // The played bytes are both buffers joined in write order.
  EXPECT_EQ(backend->Played(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(notices.Messages(),
            (std::vector<std::uint32_t>{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_DONE}));
  EXPECT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(notices.list.back().message, MM_WOM_CLOSE);
}

TEST_F(WaveDevicesTest, AnOpenDeviceKeepsItsBackendWhenAnotherIsInstalled) {
  const WaveHandle handle = OpenPlayback();
  // Installing no backend leaves the open handle alone: its calls still reach the backend it was
  // opened on.
  InstallWaveBackend(nullptr);
  EXPECT_EQ(waveOutPause(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(backend->Count(VirtualCall::Close), 1u);
}

TEST_F(WaveDevicesTest, ABackendFailureOnCloseKeepsTheDeviceOpen) {
  const WaveHandle handle = OpenPlayback();
  // A failed close leaves the handle valid, so it can still be used and closed again.
  backend->FailNext(VirtualCall::Close, MMSYSERR_ERROR);
  EXPECT_EQ(waveOutClose(handle), MMSYSERR_ERROR);
  EXPECT_EQ(waveOutPause(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
}

TEST_F(WaveDevicesTest, TheLogNamesEveryCall) {
  const WaveHandle handle = OpenCapture();
  ASSERT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
  // Each line names the call, the direction and the device, then the flags, which are the open's
  // flags for Open and 0 for Close, then the record's rate, channels and bit sizes, and ends with
  // the result.
  EXPECT_EQ(backend->LogText(),
            "Open Capture -1 0x30002 44100 2 16/16 -> 0\n"
            "Close Capture -1 0x0 44100 2 16/16 -> 0\n");
}

}  // namespace
}  // namespace vx::wave
