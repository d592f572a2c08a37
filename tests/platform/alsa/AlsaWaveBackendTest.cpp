// The ALSA backend through ALSA's own plugins, without sound hardware: the
// test runs with ALSA_CONFIG_PATH set to asound.conf.in as configured into the
// build (see tests/CMakeLists.txt): `default` is the null plugin, and the
// file plugin plays a known raw file into capture and records what is played.
// The diagnostic channel is recorded for every test: a test that provokes a
// failure takes the lines it expects, and no other line may come.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "audio/ALAudioIn.h"
#include "audio/ALAudioOut.h"
#include "audio/StreamTesting.h"
#include "platform/runtime/MainThread.h"
#include "platform/wave/AlsaWaveBackend.h"
#include "platform/wave/WaveDevices.h"
#include "support/RecordedDiagnostics.h"

namespace vx::wave {
namespace {

// Directory of the files the ALSA configuration and the tests share: tests write input.raw before
// capturing, read played.raw after playback is closed, and stderr.txt receives ALSA's stderr
// during each test.
const std::string kDir = VX_ALSA_TEST_DIR;
using Names = std::vector<std::string>;
// The line of a device on a card that does not exist, which fails to open.
const std::string kMissingCardLine =
    "ALSA playback device \"vxmissing\": snd_pcm_open failed: No such file or directory (-2)";
// Every open here passes HandedBack::Callback as a plain function, so buffers come back through
// that callback on the device's thread.
constexpr std::uint32_t kFlags = CALLBACK_FUNCTION | WAVE_ALLOWSYNC;
constexpr std::uint32_t kBufferBytes = 4096;  // 1024 stereo 16-bit frames
// Eight buffers of kBufferBytes make 32768 bytes, the input length of the byte-for-byte capture
// tests.
constexpr int kBuffers = 8;

// Packed, so the seven fields lie back to back with no padding, 18 bytes in all. The defaults are
// consistent with each other: blockAlign 4 is 2 channels × 2 bytes, and bytesPerSecond 176400 is
// 44100 × 4.
struct PlainRecord {
  std::uint16_t tag = 1, channels = 2;
  std::uint32_t rate = 44100, bytesPerSecond = 176400;
  std::uint16_t blockAlign = 4, bits = 16, extraSize = 0;
} __attribute__((packed));

// Reads the whole file. A file that could not be opened gives an empty vector, which the fixture's
// stderr check treats like an empty file.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates, so a shorter input never keeps the tail of a longer one written by an earlier test or
// loop pass.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Bytes no two buffers share, so order and losses show.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed) {
  // Each byte is the top byte of a linear congruential step. With seed 7, the first state is 7 ×
  // 1664525 + 1013904223 = 1025555898, whose top byte is 61. Different seeds give each test and
  // buffer its own bytes.
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = seed;
  for (std::uint8_t& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// A component's error handler that handles each error, kept as "text code".
TSLErrorEvent RecordingErrors(std::vector<std::string>& errors) {
  // The lambda holds `errors` by reference, so the vector must outlive every component that uses
  // the handler. An error with text "Can't restart audio device." and code 6 is kept as "Can't
  // restart audio device. 6".
  return
      [&errors](runtime::TComponent&, const std::string& text, std::uint32_t code, bool& handled) {
        errors.push_back(text + " " + std::to_string(code));
        handled = true;
      };
}

// The buffers handed back by the device, from the device's thread.
class HandedBack {
 public:
  // Runs on the device's thread. `instance` is the address Instance() gave, and param1 is the
  // header being returned. Only data and done messages are kept, so any other message the device
  // sends does not count as a returned buffer.
  static void Callback(WaveHandle, std::uint32_t message, std::uintptr_t instance,
                       std::uintptr_t param1, std::uintptr_t) {
    if (message != MM_WIM_DATA && message != MM_WOM_DONE) return;
    auto& self = *reinterpret_cast<HandedBack*>(instance);
    // The test thread reads headers_ through Wait and Count at the same time, hence the lock.
    const std::lock_guard guard(self.mutex_);
    self.headers_.push_back(reinterpret_cast<WaveHeader*>(param1));
    // Wakes a Wait that is blocked until enough headers have arrived.
    self.changed_.notify_all();
  }
  // The device stores this address, so the object must stay alive until the device that uses it is
  // closed.
  std::uintptr_t Instance() { return reinterpret_cast<std::uintptr_t>(this); }
  // Waits (5 s at most) until `count` buffers are back; answers them.
  std::vector<WaveHeader*> Wait(std::size_t count) {
    std::unique_lock guard(mutex_);
    // On a timeout, the wait gives up and returns what has arrived so far. Callers then assert on
    // the size instead of hanging.
    changed_.wait_for(guard, std::chrono::seconds(5), [&] { return headers_.size() >= count; });
    // Returns a copy taken under the lock, in the order the device handed buffers back.
    return headers_;
  }
  // Does not wait. Tests use it to check that nothing came back, or that nothing more came, at a
  // given moment.
  std::size_t Count() {
    const std::lock_guard guard(mutex_);
    return headers_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<WaveHeader*> headers_;
};

// kBuffers buffers of kBufferBytes each, with every header pointing at its own block. A test that
// replaces memory[i] must point headers[i].lpData at it again.
struct Buffers {
  Buffers() {
    for (int i = 0; i < kBuffers; ++i) {
      headers[i].lpData = memory[i].data();
      headers[i].dwBufferLength = kBufferBytes;
    }
  }
  // Eight zeroed blocks of kBufferBytes. Each block lives in its own inner vector, so the header
  // pointers stay valid as long as the blocks are not resized.
  std::vector<std::vector<std::uint8_t>> memory{kBuffers, std::vector<std::uint8_t>(kBufferBytes)};
  std::vector<WaveHeader> headers{kBuffers};
};

// Installs a fresh backend for each test and uninstalls it afterwards. The fixture also fails the
// test if ALSA wrote to stderr or if a diagnostic line was left untaken.
class AlsaWaveBackendTest : public ::testing::Test {
 protected:
  // ALSA's own messages would go to stderr: it is caught for the whole test.
  AlsaWaveBackendTest() {
    // Flushes first, so output buffered before the redirect still reaches the real stderr.
    std::fflush(stderr);
    // Keeps the original descriptor so the destructor can put it back.
    saved_stderr_ = dup(STDERR_FILENO);
    std::FILE* sink = std::fopen(stderr_path_.c_str(), "w");
    // Descriptor 2 now refers to the file. Mode "w" empties the file at the start of each test.
    dup2(fileno(sink), STDERR_FILENO);
    // Closing the FILE leaves the file open through descriptor 2, which holds its own reference.
    std::fclose(sink);
    // Members are initialised before the constructor body runs, so `backend` already exists here.
    InstallWaveBackend(backend);
  }
  ~AlsaWaveBackendTest() override {
    // The backend is uninstalled while stderr still goes to the file, so anything ALSA prints
    // during teardown is caught too.
    InstallWaveBackend(nullptr);
    std::fflush(stderr);
    dup2(saved_stderr_, STDERR_FILENO);
    close(saved_stderr_);
    EXPECT_EQ(ReadFile(stderr_path_).size(), 0u) << "ALSA wrote to stderr";
    // Lines a test has already taken with Take do not count here. Any line left over fails the
    // test.
    EXPECT_EQ(diagnostics.Take(), Names{}) << "a diagnostic line without a failure";
  }

  // The number of the device named `name` in a fresh list of `capture`'s direction.
  static std::uint32_t DeviceNamed(bool capture, const std::string& name) {
    // The device list is queried afresh on each call, and a device's number is its position in
    // that list.
    const std::uint32_t count = capture ? waveInGetNumDevs() : waveOutGetNumDevs();
    for (std::uint32_t i = 0; i < count; ++i) {
      WaveCaps caps;
      const MMRESULT result = capture ? waveInGetDevCaps(i, caps) : waveOutGetDevCaps(i, caps);
      // Only devices whose caps can be read are compared. `==` against std::string works for the
      // name field here.
      if (result == MMSYSERR_NOERROR && caps.szPname == name) return i;
    }
    // The failure is non-fatal, so the caller goes on with WAVE_MAPPER, the default device, and
    // its later checks report the mismatch.
    ADD_FAILURE() << name << " not listed";
    return WAVE_MAPPER;
  }

  // Opens the test card's capture device and queues all of `buffers` on it.
  void OpenCaptureWithBuffers(WaveHandle& handle, Buffers& buffers) {
    // An ASSERT here returns only from this helper. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE so the test stops as well.
    ASSERT_EQ(waveInOpen(&handle, DeviceNamed(true, "Test card, Test capture"), RecordBytes(record),
                         HandedBack::Callback, handedBack.Instance(), kFlags),
              MMSYSERR_NOERROR);
    // Buffers are queued in the order of buffers.headers, which is the order the capture tests
    // expect them back.
    for (WaveHeader& header : buffers.headers) {
      ASSERT_EQ(waveInPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
      ASSERT_EQ(waveInAddBuffer(handle, &header, sizeof header), MMSYSERR_NOERROR);
    }
  }

  // Opens the default device, records one buffer there and closes it again:
  // a device that does its work meanwhile, which a test of what another
  // device leaves undone waits for.
  void RecordABufferOnTheDefaultDevice() {
    // Uses its own HandedBack, so this buffer never appears in the fixture's handedBack, whose
    // counts and order the tests check.
    HandedBack other;
    WaveHandle handle = 0;
    ASSERT_EQ(waveInOpen(&handle, WAVE_MAPPER, RecordBytes(record), HandedBack::Callback,
                         other.Instance(), kFlags),
              MMSYSERR_NOERROR);
    Buffers buffers;
    WaveHeader& header = buffers.headers[0];
    ASSERT_EQ(waveInPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(handle, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    // Returns only after the default device has recorded a whole buffer. That span is the wait the
    // calling test needs.
    ASSERT_EQ(other.Wait(1).size(), 1u);
    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    waveInUnprepareHeader(handle, &header, sizeof header);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
  }

  // A new backend for each test. Tests use it to inject failures and to read the last error and
  // buffer time.
  const std::shared_ptr<AlsaWaveBackend> backend = CreateAlsaWaveBackend();
  // The 44100 Hz, stereo, 16-bit format that most opens use.
  const PlainRecord record;
  HandedBack handedBack;
  // Records the diagnostic channel for the whole test. Take returns the lines not yet taken.
  testing_support::RecordedDiagnostics diagnostics;

 private:
  // Rewritten for every test and required to be empty at teardown.
  const std::string stderr_path_ = kDir + "/stderr.txt";
  int saved_stderr_ = -1;
};

TEST_F(AlsaWaveBackendTest, ListsDevicesByTheirDescriptionsOnOneLineEachNameUnique) {
  for (const bool capture : {true, false}) {
    std::vector<std::string> names;
    const std::uint32_t count = capture ? waveInGetNumDevs() : waveOutGetNumDevs();
    for (std::uint32_t i = 0; i < count; ++i) {
      WaveCaps caps;
      ASSERT_EQ(capture ? waveInGetDevCaps(i, caps) : waveOutGetDevCaps(i, caps), MMSYSERR_NOERROR);
      names.push_back(caps.szPname);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Test card, Test capture",
                                               "Test card, Test playback", "Missing card",
                                               "Broken card", "Twin (vxtwinA)", "Twin (vxtwinB)"}));
  }
  WaveCaps caps;
  // Six devices are listed, numbered 0 to 5, so 6 is the first invalid number.
  EXPECT_EQ(waveInGetDevCaps(6, caps), MMSYSERR_BADDEVICEID);
}

TEST_F(AlsaWaveBackendTest, CaptureReadsTheInputByteForByte) {
  // Exactly fills all eight buffers, 8 × 4096 bytes, so every buffer must come back full.
  const std::vector<std::uint8_t> input = Pattern(kBuffers * kBufferBytes, 7);
  WriteFile(kDir + "/input.raw", input);
  WaveHandle handle = 0;
  Buffers buffers;
  ASSERT_NO_FATAL_FAILURE(OpenCaptureWithBuffers(handle, buffers));
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  const std::vector<WaveHeader*> back = handedBack.Wait(kBuffers);
  ASSERT_EQ(back.size(), std::size_t{kBuffers});
  std::vector<std::uint8_t> captured;
  for (int i = 0; i < kBuffers; ++i) {
    // The device must return buffers in the order they were queued.
    EXPECT_EQ(back[i], &buffers.headers[i]);  // in queue order
    EXPECT_EQ(back[i]->dwBytesRecorded, kBufferBytes);
    captured.insert(captured.end(), back[i]->lpData, back[i]->lpData + kBufferBytes);
  }
  // `==` inside EXPECT_TRUE reports only a mismatch, rather than printing two vectors of 32768
  // bytes.
  EXPECT_TRUE(captured == input);
  EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  for (WaveHeader& header : buffers.headers) {
    EXPECT_EQ(waveInUnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

// Each sample width is moved as ALSA stores it, byte for byte: a sample
// format of another width would misplace every frame and run past the buffer.
TEST_F(AlsaWaveBackendTest, CaptureAndPlaybackMoveEverySampleWidthByteForByte) {
  for (const std::uint16_t bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    PlainRecord format;
    // Two channels of bits/8 bytes each: 8 → 2, 16 → 4, 24 → 6 and 32 → 8 bytes per frame.
    format.blockAlign = static_cast<std::uint16_t>(2 * bits / 8);
    format.bytesPerSecond = 44100u * format.blockAlign;
    format.bits = bits;
    // 1024 frames per buffer. At 24 bits that is 1024 × 6 = 6144 bytes.
    const std::uint32_t bytes = 1024u * format.blockAlign;
    // Exactly two buffers of input, seeded with the width so each pass writes different bytes.
    const std::vector<std::uint8_t> input = Pattern(2 * bytes, bits);
    WriteFile(kDir + "/input.raw", input);
    HandedBack captured;
    WaveHandle handle = 0;
    ASSERT_EQ(waveInOpen(&handle, DeviceNamed(true, "Test card, Test capture"), RecordBytes(format),
                         HandedBack::Callback, captured.Instance(), kFlags),
              MMSYSERR_NOERROR);
    std::vector<std::vector<std::uint8_t>> memory(2, std::vector<std::uint8_t>(bytes));
    std::vector<WaveHeader> headers(2);
    for (int i = 0; i < 2; ++i) {
      headers[i].lpData = memory[i].data();
      headers[i].dwBufferLength = bytes;
      ASSERT_EQ(waveInPrepareHeader(handle, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveInAddBuffer(handle, &headers[i], sizeof(WaveHeader)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    ASSERT_EQ(captured.Wait(2).size(), 2u);
    // The second buffer is also full, so a wrong frame size would show up as a short count or as
    // misplaced bytes.
    EXPECT_EQ(headers[1].dwBytesRecorded, bytes);
    std::vector<std::uint8_t> both = memory[0];
    both.insert(both.end(), memory[1].begin(), memory[1].end());
    EXPECT_TRUE(both == input);
    EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
    for (WaveHeader& header : headers) waveInUnprepareHeader(handle, &header, sizeof header);
    EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);

    // Plays the two buffers just captured on the playback device. played.raw must then equal the
    // same input.
    HandedBack played;
    ASSERT_EQ(waveOutOpen(&handle, DeviceNamed(false, "Test card, Test playback"),
                          RecordBytes(format), HandedBack::Callback, played.Instance(), kFlags),
              MMSYSERR_NOERROR);
    for (WaveHeader& header : headers) {
      ASSERT_EQ(waveOutPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(handle, &header, sizeof header), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(played.Wait(2).size(), 2u);
    for (WaveHeader& header : headers) waveOutUnprepareHeader(handle, &header, sizeof header);
    // played.raw is compared only after the device is closed, once both buffers are back.
    ASSERT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
    EXPECT_TRUE(ReadFile(kDir + "/played.raw") == input);
  }
}

// After a reset the device records nothing until it is started again: a
// buffer queued meanwhile (as capture queues a fresh one while it stops) is
// left alone, also while input is waiting, and comes back unrecorded from
// the next reset; a new start records into it.
TEST_F(AlsaWaveBackendTest, ACaptureBufferAddedAfterAResetIsRecordedOnlyAfterTheNextStart) {
  constexpr std::uint8_t kUntouched = 0xEE;
  // Four times the queued capacity, so input remains for the buffer recorded after the restart.
  WriteFile(kDir + "/input.raw", Pattern(4 * kBuffers * kBufferBytes, 19));
  WaveHandle handle = 0;
  Buffers buffers;
  ASSERT_NO_FATAL_FAILURE(OpenCaptureWithBuffers(handle, buffers));
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  ASSERT_EQ(handedBack.Wait(kBuffers).size(), std::size_t{kBuffers});
  // Stops the device with all eight buffers already returned.
  ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);

  // Filled with kUntouched so that any byte the device writes is visible.
  std::vector<std::uint8_t> late(kBufferBytes, kUntouched);
  WaveHeader lateHeader;
  lateHeader.lpData = late.data();
  lateHeader.dwBufferLength = kBufferBytes;
  ASSERT_EQ(waveInPrepareHeader(handle, &lateHeader, sizeof lateHeader), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInAddBuffer(handle, &lateHeader, sizeof lateHeader), MMSYSERR_NOERROR);
  // Ample time for this device's thread to take the buffer if it were to.
  ASSERT_NO_FATAL_FAILURE(RecordABufferOnTheDefaultDevice());
  // This second reset must return the late buffer without recording into it.
  ASSERT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  std::vector<WaveHeader*> back = handedBack.Wait(kBuffers + 1);
  ASSERT_EQ(back.size(), std::size_t{kBuffers + 1});
  // The late buffer comes back last, as the ninth.
  EXPECT_EQ(back.back(), &lateHeader);
  EXPECT_EQ(lateHeader.dwBytesRecorded, 0u);
  EXPECT_TRUE(
      std::all_of(late.begin(), late.end(), [&](std::uint8_t b) { return b == kUntouched; }));

  // The header is still prepared, so it is queued again as it stands.
  ASSERT_EQ(waveInAddBuffer(handle, &lateHeader, sizeof lateHeader), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  // The same header now appears twice in handedBack's list, as the ninth and the tenth entry.
  back = handedBack.Wait(kBuffers + 2);
  ASSERT_EQ(back.size(), std::size_t{kBuffers + 2});
  EXPECT_EQ(lateHeader.dwBytesRecorded, kBufferBytes);
  EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  for (WaveHeader& header : buffers.headers) waveInUnprepareHeader(handle, &header, sizeof header);
  waveInUnprepareHeader(handle, &lateHeader, sizeof lateHeader);
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(AlsaWaveBackendTest, PlaybackWritesWhatWasPlayed) {
  WaveHandle handle = 0;
  ASSERT_EQ(waveOutOpen(&handle, DeviceNamed(false, "Test card, Test playback"),
                        RecordBytes(record), HandedBack::Callback, handedBack.Instance(), kFlags),
            MMSYSERR_NOERROR);
  Buffers buffers;
  std::vector<std::uint8_t> written;
  for (int i = 0; i < kBuffers; ++i) {
    // Seeds 100 to 107 give every buffer different bytes, so a swapped or lost buffer shows in
    // played.raw.
    buffers.memory[i] = Pattern(kBufferBytes, 100 + i);
    // The new vector may use different storage, so the header is pointed at it again.
    buffers.headers[i].lpData = buffers.memory[i].data();
    written.insert(written.end(), buffers.memory[i].begin(), buffers.memory[i].end());
    WaveHeader& header = buffers.headers[i];
    ASSERT_EQ(waveOutPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(handle, &header, sizeof header), MMSYSERR_NOERROR);
  }
  ASSERT_EQ(handedBack.Wait(kBuffers).size(), std::size_t{kBuffers});
  for (WaveHeader& header : buffers.headers) {
    EXPECT_EQ(waveOutUnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  }
  ASSERT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
  EXPECT_TRUE(ReadFile(kDir + "/played.raw") == written);
}

// Playback opens running; while paused (as the output device is until its
// prefill is queued) what is written waits, and a restart plays it in order.
TEST_F(AlsaWaveBackendTest, PausedPlaybackHoldsWhatIsWrittenUntilItIsRestarted) {
  WaveHandle handle = 0;
  ASSERT_EQ(waveOutOpen(&handle, DeviceNamed(false, "Test card, Test playback"),
                        RecordBytes(record), HandedBack::Callback, handedBack.Instance(), kFlags),
            MMSYSERR_NOERROR);
  // Paused before anything is written, so the device must hold every buffer it is given.
  ASSERT_EQ(waveOutPause(handle), MMSYSERR_NOERROR);
  Buffers buffers;
  std::vector<std::uint8_t> written;
  for (int i = 0; i < kBuffers; ++i) {
    buffers.memory[i] = Pattern(kBufferBytes, 200 + i);
    buffers.headers[i].lpData = buffers.memory[i].data();
    written.insert(written.end(), buffers.memory[i].begin(), buffers.memory[i].end());
    WaveHeader& header = buffers.headers[i];
    ASSERT_EQ(waveOutPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(handle, &header, sizeof header), MMSYSERR_NOERROR);
  }
  // Lets time pass during which a running device would have played and returned buffers.
  ASSERT_NO_FATAL_FAILURE(RecordABufferOnTheDefaultDevice());
  EXPECT_EQ(handedBack.Count(), 0u);
  ASSERT_EQ(waveOutRestart(handle), MMSYSERR_NOERROR);
  const std::vector<WaveHeader*> back = handedBack.Wait(kBuffers);
  ASSERT_EQ(back.size(), std::size_t{kBuffers});
  // After the restart, buffers are played and returned in the order they were written.
  for (int i = 0; i < kBuffers; ++i) EXPECT_EQ(back[i], &buffers.headers[i]);
  for (WaveHeader& header : buffers.headers) {
    EXPECT_EQ(waveOutUnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  }
  ASSERT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
  EXPECT_TRUE(ReadFile(kDir + "/played.raw") == written);
}

TEST_F(AlsaWaveBackendTest, AnOverrunIsRecoveredAndCaptureGoesOn) {
  const std::vector<std::uint8_t> input = Pattern(kBuffers * kBufferBytes, 11);
  WriteFile(kDir + "/input.raw", input);
  WaveHandle handle = 0;
  Buffers buffers;
  ASSERT_NO_FATAL_FAILURE(OpenCaptureWithBuffers(handle, buffers));
  // -EPIPE is ALSA's error for an overrun. The first read fails with it, and the backend must
  // recover.
  backend->FailNextTransfer(-EPIPE);
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  const std::vector<WaveHeader*> back = handedBack.Wait(kBuffers);
  ASSERT_EQ(back.size(), std::size_t{kBuffers});
  std::vector<std::uint8_t> captured;
  // Uses dwBytesRecorded rather than the buffer length, so the comparison holds however the
  // recovery split the data.
  for (const WaveHeader* header : back) {
    captured.insert(captured.end(), header->lpData, header->lpData + header->dwBytesRecorded);
  }
  // The overrun loses no bytes: together the buffers hold the whole input in order.
  EXPECT_TRUE(captured == input);
  EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  for (WaveHeader& header : buffers.headers) waveInUnprepareHeader(handle, &header, sizeof header);
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
  EXPECT_EQ(diagnostics.Take(), Names{}) << "a recovered overrun is no failure";
}

// Buffers of a few frames, some with a partial frame at their end, queued a
// few at a time with an overrun before each lot: each comes back with the
// whole frames it holds reported as recorded, in order, byte for byte what
// the device gave, and nothing written past them.
TEST_F(AlsaWaveBackendTest, AfterOverrunsShortBuffersHoldExactlyTheBytesRecorded) {
  // 40 buffers queued in lots of kLot = 8, giving five lots, each with its own overrun.
  constexpr int kShort = 40;
  constexpr int kLot = 8;
  constexpr std::uint8_t kUntouched = 0xEE;
  std::vector<std::vector<std::uint8_t>> memory;
  std::vector<WaveHeader> headers(kShort);
  std::size_t total = 0;
  for (int i = 0; i < kShort; ++i) {
    // i = 0 gives 4, i = 1 gives 9, i = 2 gives 14 and i = 3 gives 4 + 15 % 13 = 6 bytes.
    const std::uint32_t length = 4 + static_cast<std::uint32_t>(i * 5 % 13);  // 4 … 16 bytes
    memory.emplace_back(length, kUntouched);
    headers[i].lpData = memory[i].data();
    headers[i].dwBufferLength = length;
    // Only whole 4-byte frames count: a 9-byte buffer holds 8 bytes and a 14-byte buffer holds 12.
    total += length / 4 * 4;
  }
  // 4096 bytes beyond what the buffers can hold, so the input never runs short.
  const std::vector<std::uint8_t> input = Pattern(total + 4096, 17);
  WriteFile(kDir + "/input.raw", input);
  WaveHandle handle = 0;
  ASSERT_EQ(waveInOpen(&handle, DeviceNamed(true, "Test card, Test capture"), RecordBytes(record),
                       HandedBack::Callback, handedBack.Instance(), kFlags),
            MMSYSERR_NOERROR);
  // Less than a frame can hold nothing.
  std::uint8_t tooShort[3] = {};
  WaveHeader tooShortHeader;
  tooShortHeader.lpData = tooShort;
  tooShortHeader.dwBufferLength = sizeof tooShort;
  EXPECT_EQ(waveInPrepareHeader(handle, &tooShortHeader, sizeof tooShortHeader),
            MMSYSERR_INVALPARAM);
  for (int lot = 0; lot < kShort / kLot; ++lot) {
    // With nothing queued the device's thread is idle: the overrun meets the
    // lot's first read.
    backend->FailNextTransfer(-EPIPE);
    for (int i = lot * kLot; i < (lot + 1) * kLot; ++i) {
      WaveHeader& header = headers[i];
      ASSERT_EQ(waveInPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
      ASSERT_EQ(waveInAddBuffer(handle, &header, sizeof header), MMSYSERR_NOERROR);
    }
    // The device is started once. Later lots are added to a device that is already running.
    if (lot == 0) {
      ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
    }
    // Waiting for each lot keeps the device idle before the next overrun is armed.
    ASSERT_EQ(handedBack.Wait((lot + 1) * kLot).size(), std::size_t((lot + 1) * kLot));
  }
  const std::vector<WaveHeader*> back = handedBack.Wait(kShort);
  ASSERT_EQ(back.size(), std::size_t{kShort});
  std::size_t offset = 0;
  for (int i = 0; i < kShort; ++i) {
    // ASSERT rather than EXPECT, because once the order is wrong, every later offset check would
    // compare the wrong bytes.
    ASSERT_EQ(back[i], &headers[i]) << i;  // in queue order
    const std::uint32_t length = headers[i].dwBufferLength;
    const std::uint32_t recorded = length / 4 * 4;
    EXPECT_EQ(headers[i].dwBytesRecorded, recorded) << i;
    // Each buffer continues the input exactly where the previous one ended, even across the
    // overruns.
    EXPECT_TRUE(std::equal(memory[i].begin(), memory[i].begin() + recorded,
                           input.begin() + static_cast<std::ptrdiff_t>(offset)))
        << i;
    // Bytes past the last whole frame stay kUntouched. A 9-byte buffer, for example, keeps byte 8
    // unchanged.
    EXPECT_TRUE(std::all_of(memory[i].begin() + recorded, memory[i].end(), [&](std::uint8_t b) {
      return b == kUntouched;
    })) << i;
    offset += recorded;
  }
  EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  for (WaveHeader& header : headers) waveInUnprepareHeader(handle, &header, sizeof header);
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
}

TEST_F(AlsaWaveBackendTest, TheComponentsReportALostDeviceOnceAndAMissingCardAsTheOpenError) {
  // The test waits until something is posted to this executor and then drains it. The error report
  // is checked only after that.
  runtime::ManualMainThreadExecutor executor;
  std::vector<std::string> errors;
  const TSLErrorEvent onError = RecordingErrors(errors);
  WriteFile(kDir + "/input.raw", Pattern(kBuffers * kBufferBytes, 13));
  {
    // The scope destroys audioIn before its diagnostic line is taken.
    const runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
    audioIn->SetOnError(onError);
    audioIn->AudioFormat().SetSampleRate(44100);
    audioIn->Device().SetDeviceName("Test card, Test capture");
    // -ENODEV on the first read means the device is gone. The component must report that once, as
    // the restart error with code 6.
    backend->FailNextTransfer(-ENODEV);
    audioIn->SetEnabled(true);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return executor.WakeUpsPosted() > 0; }));
    executor.Drain();
    EXPECT_EQ(errors, std::vector<std::string>{"Can't restart audio device. 6"});
    audioIn->SetEnabled(false);
    EXPECT_FALSE(audioIn->Enabled());
  }
  EXPECT_EQ(diagnostics.Take(),
            Names{"ALSA capture device \"vxcapture\": snd_pcm_readi failed: No such device (-19)"});
  errors.clear();
  const runtime::ComponentPtr<TALAudioOut> audioOut{runtime::NewComponent<TALAudioOut>(nullptr)};
  audioOut->SetOnError(onError);
  // The third listed device, whose ALSA device cannot be opened. It gives the open error, code 2,
  // and kMissingCardLine.
  audioOut->Device().SetDeviceName("Missing card");
  testing_audio::AudioSource source;
  source.Pin().Connect(audioOut->InputPin());
  source.Start(44100);
  EXPECT_EQ(errors, std::vector<std::string>{"Can't open audio device. 2"});
  EXPECT_EQ(diagnostics.Take(), Names{kMissingCardLine});
}

// A device that cannot be opened gives the open error. The failure is kept
// as the backend's last error, with ALSA's text and its own messages, and
// written as one line naming the device and the call.
TEST_F(AlsaWaveBackendTest, AFailedOpenIsKeptAndWrittenAsOneLine) {
  struct Case {
    const char* shown;
    const char* alsa;
    int code;
    const char* messages;
  };
  // Both opens fail with -ENOENT. Only the broken card also has an ALSA message, which is carried
  // into the error and the line.
  const Case cases[] = {{"Missing card", "vxmissing", -ENOENT, ""},
                        {"Broken card", "vxbroken", -ENOENT, "Unknown PCM vxnowhere"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::uint32_t device = DeviceNamed(false, c.shown);
    // Non-zero on purpose, so the check below shows that a failed open clears the handle.
    WaveHandle handle = 5;
    EXPECT_NE(waveOutOpen(&handle, device, RecordBytes(record), HandedBack::Callback,
                          handedBack.Instance(), kFlags),
              MMSYSERR_NOERROR);
    EXPECT_EQ(handle, 0u);
    const AlsaError failure = backend->LastError();
    EXPECT_EQ(failure.direction, WaveDirection::Playback);
    EXPECT_EQ(failure.device, c.alsa);
    EXPECT_EQ(failure.call, "snd_pcm_open");
    EXPECT_EQ(failure.code, c.code);
    // text is strerror of the positive code: -ENOENT gives the same text as the "No such file or
    // directory" in kMissingCardLine.
    EXPECT_EQ(failure.text, std::strerror(-c.code));
    EXPECT_EQ(failure.messages, c.messages);
    // For the missing card, this line is exactly kMissingCardLine.
    std::string line = std::string("ALSA playback device \"") + c.alsa +
                       "\": snd_pcm_open failed: " + std::strerror(-c.code) + " (" +
                       std::to_string(c.code) + ")";
    // The ALSA part is appended only when there is an ALSA message, as for the broken card.
    if (*c.messages != '\0') line += std::string("; ALSA: ") + c.messages;
    EXPECT_EQ(diagnostics.Take(), Names{line});
  }
}

TEST_F(AlsaWaveBackendTest, TheRingBufferHoldsTwentyToFortyMilliseconds) {
  WaveHandle handle = 0;
  ASSERT_EQ(waveOutOpen(&handle, WAVE_MAPPER, RecordBytes(record), HandedBack::Callback,
                        handedBack.Instance(), kFlags),
            MMSYSERR_NOERROR);
  // The buffer time is compared in microseconds: 20000 and 40000 are the 20 and 40 ms in the
  // test's name.
  EXPECT_GE(backend->LastBufferTime(), 20000u);
  EXPECT_LE(backend->LastBufferTime(), 40000u);
  EXPECT_EQ(waveOutClose(handle), MMSYSERR_NOERROR);
}

TEST_F(AlsaWaveBackendTest, ALostDeviceHandsEveryBufferBackOnceAndAnswersNoDriver) {
  WriteFile(kDir + "/input.raw", Pattern(kBuffers * kBufferBytes, 9));
  WaveHandle handle = 0;
  Buffers buffers;
  ASSERT_NO_FATAL_FAILURE(OpenCaptureWithBuffers(handle, buffers));
  backend->FailNextTransfer(-ENODEV);  // the next read finds the device gone
  ASSERT_EQ(waveInStart(handle), MMSYSERR_NOERROR);
  const std::vector<WaveHeader*> back = handedBack.Wait(kBuffers);
  ASSERT_EQ(back.size(), std::size_t{kBuffers});
  // After the loss, every queued buffer comes back with nothing recorded.
  for (const WaveHeader* header : back) EXPECT_EQ(header->dwBytesRecorded, 0u);
  // A lost device refuses new work with MMSYSERR_NODRIVER, while reset, unprepare and close still
  // succeed.
  EXPECT_EQ(waveInAddBuffer(handle, &buffers.headers[0], sizeof(WaveHeader)), MMSYSERR_NODRIVER);
  EXPECT_EQ(waveInStart(handle), MMSYSERR_NODRIVER);
  EXPECT_EQ(waveInReset(handle), MMSYSERR_NOERROR);
  for (WaveHeader& header : buffers.headers) {
    EXPECT_EQ(waveInUnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(waveInClose(handle), MMSYSERR_NOERROR);
  // Still eight after reset and close, so neither call handed any buffer back a second time.
  EXPECT_EQ(handedBack.Count(), std::size_t{kBuffers});  // each once
  EXPECT_EQ(diagnostics.Take(),
            Names{"ALSA capture device \"vxcapture\": snd_pcm_readi failed: No such device (-19)"});
  EXPECT_EQ(backend->LastError().call, "snd_pcm_readi");
}

// An overrun or underrun that the backend recovers is no loss: the
// components go on without a report, and no line is written. Only a recovery
// that fails is one, reported once as the lost device and written as one line.
TEST_F(AlsaWaveBackendTest, OnlyAFailedRecoveryIsReportedAsALostDevice) {
  for (const bool recoveryFails : {false, true}) {
    SCOPED_TRACE(recoveryFails ? "the recovery fails" : "the recovery succeeds");
    runtime::ManualMainThreadExecutor executor;
    std::vector<std::string> errors;
    const TSLErrorEvent onError = RecordingErrors(errors);
    // When recovery fails, the one expected report is the lost-device error with code 6. When it
    // succeeds, no report is expected.
    const Names lost = recoveryFails ? Names{"Can't restart audio device. 6"} : Names{};
    const auto lines = [&](const char* device) {
      return recoveryFails ? Names{std::string("ALSA ") + device +
                                   ": snd_pcm_recover failed: No such device (-19)"}
                           : Names{};
    };
    // 64 buffers of input, enough for the sink to receive its ten buffers after the recovery.
    WriteFile(kDir + "/input.raw", Pattern(64 * kBufferBytes, 17));
    {
      testing_audio::AudioSink sink;
      const runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
      audioIn->SetOnError(onError);
      audioIn->AudioFormat().SetSampleRate(44100);
      audioIn->Device().SetDeviceName("Test card, Test capture");
      audioIn->OutputPin().Connect(sink.Pin());
      backend->FailNextTransfer(-EPIPE);
      if (recoveryFails) backend->FailNextRecovery();
      audioIn->SetEnabled(true);
      if (recoveryFails) {
        ASSERT_TRUE(testing_support::WaitUntil([&] { return executor.WakeUpsPosted() > 0; }));
      } else {
        // Ten buffers at the sink show that capture went on after the recovered overrun.
        ASSERT_TRUE(testing_support::WaitUntil([&] { return sink.Buffers().size() >= 10; }));
      }
      // Runs anything the component posted, so an unexpected report would show up in `errors`.
      executor.Drain();
      EXPECT_EQ(errors, lost) << "capture";
      audioIn->SetEnabled(false);
    }
    EXPECT_EQ(diagnostics.Take(), lines("capture device \"vxcapture\"")) << "capture";
    errors.clear();
    {
      const runtime::ComponentPtr<TALAudioOut> audioOut{
          runtime::NewComponent<TALAudioOut>(nullptr)};
      audioOut->SetOnError(onError);
      audioOut->Device().SetDeviceName("Test card, Test playback");
      std::atomic<int> emptied{0};
      // Counts the times playback ran out of queued buffers. Each count shows that what was
      // submitted has been played.
      audioOut->SetOnQueueEmpty([&](runtime::TComponent&) { ++emptied; });
      testing_audio::AudioSource source;
      source.Pin().Connect(audioOut->InputPin());
      source.Start(44100);
      backend->FailNextTransfer(-EPIPE);
      if (recoveryFails) backend->FailNextRecovery();
      // 15 buffers of 23 ms pass the prefill of 300 ms: playback starts.
      for (int i = 0; i < 15; ++i) source.Submit(1024, i);
      // Drained inside the loop, because queue-empty events and errors arrive only through the
      // executor.
      ASSERT_TRUE(testing_support::WaitUntil([&] {
        executor.Drain();
        return emptied > 0 || !errors.empty();
      }));
      // Three more buffers must also play through, which shows playback continuing after the first
      // emptying.
      for (int i = 0; i < 3; ++i) source.Submit(1024, i);
      ASSERT_TRUE(testing_support::WaitUntil([&] {
        executor.Drain();
        return emptied > 1 || !errors.empty();
      }));
      EXPECT_EQ(errors, lost) << "output";
    }
    // The device's part of the line differs from capture: "playback device" plus its ALSA name.
    EXPECT_EQ(diagnostics.Take(), lines("playback device \"vxplayback\"")) << "output";
  }
}

}  // namespace
}  // namespace vx::wave
