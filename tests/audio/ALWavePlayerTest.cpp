#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EngineTesting.h"
#include "PlayerTesting.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALWavePlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/FailingDescriptor.h"
#include "support/FailingSystemCalls.h"
#include "support/RecordedDiagnostics.h"
#include "support/WaitUntil.h"

namespace vx {
namespace {

using testing_player::AudioSink;
using testing_player::PlayerFixture;
using testing_player::RandomBytes;
using testing_support::Bytes;
using testing_support::ExtensibleRecord;
using testing_support::FormatFields;
using testing_support::kFloatGuid;
using testing_support::PinRecorder;
using testing_support::PlainRecord;
using testing_support::PutU16;
using testing_support::ReadWithSndfile;
using testing_support::RiffWriter;
using testing_support::TestSignal;
using testing_support::WriteWithSndfile;
using Names = std::vector<std::string>;

Bytes AsBytes(const std::vector<std::int16_t>& samples) {
  Bytes bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// The sink claims the pump: each master pump it sends makes one frame, on the test's thread.
class WavePlayer : public PlayerFixture {
 protected:
  WavePlayer() : PlayerFixture(true) {}

  // Pumps until the end-of-range stop has run (it is queued to the user-interface thread).
  void PlayToEnd(int maxPumps = 100000) {
    for (int i = 0; i < maxPumps && stops == 0; ++i) {
      sink.MasterPump();
      executor.Drain();
    }
    ASSERT_EQ(stops, 1) << "the player did not stop";
  }
  void Pump(int times) {
    for (int i = 0; i < times; ++i) sink.MasterPump();
  }
  std::vector<std::uint32_t> FrameSizes() const {
    std::vector<std::uint32_t> sizes;
    for (const auto& frame : sink.Frames()) sizes.push_back(frame->GetSize());
    return sizes;
  }
};

struct PcmCase {
  const char* name;
  Bytes record;
  std::uint32_t blockAlign;
  std::uint16_t containerBits, validBits, channels;
  std::uint32_t mask;
};

TEST_F(WavePlayer, ItsOutputPinDependsOnItsClockPin) {
  EXPECT_EQ(player->OutputPin().FunctionSources(), std::vector<TOWBasicPin*>{&player->ClockPin()});
}

TEST_F(WavePlayer, PlaysPcmAsStoredWithTheFramesFormat) {
  const PcmCase cases[] = {
      {"8-bit mono", PlainRecord({.channels = 1, .rate = 8000, .bits = 8}), 1, 8, 8, 1, 1},
      {"16-bit stereo", PlainRecord({}), 4, 16, 16, 2, 3},
      {"12-bit stereo", PlainRecord({.bits = 12}), 4, 16, 12, 2, 3},
      {"24-bit 6 channels", PlainRecord({.channels = 6, .rate = 48000, .bits = 24}), 18, 24, 24, 6,
       0x3F},
      {"32-bit mono", PlainRecord({.channels = 1, .bits = 32}), 4, 32, 32, 1, 1},
      {"extensible 24 in 32, 4 channels",
       ExtensibleRecord({.channels = 4, .rate = 96000, .bits = 32}, 24, 0x33), 16, 32, 24, 4, 0x33},
      {"extensible 16-bit with a short mask", ExtensibleRecord({.channels = 3}, 16, 0x1), 6, 16, 16,
       3, 0x1},
      // Channels without speaker positions would be mixed as silence: they
      // take the positions in order.
      {"extensible 24 channels without speakers, as sox writes them",
       ExtensibleRecord({.channels = 24}, 16, 0), 48, 16, 16, 24, 0x3FFFF},
      {"plain 32 channels, whose default mask is empty", PlainRecord({.channels = 32}), 64, 16, 16,
       32, 0x3FFFF},
  };
  player->SetBufferSize(100);
  unsigned seed = 7;
  for (const PcmCase& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Clear();
    stops = 0;
    const Bytes data = RandomBytes(333 * c.blockAlign, seed++);
    player->SetFileName(PcmFile("pcm.wav", c.record, data));
    player->Start();
    const TALWaveFormatExtensible format = player->WaveFormat();
    EXPECT_EQ(format.wFormatTag, kWaveFormatExtensible);
    EXPECT_EQ(format.cbSize, 22);
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nBlockAlign, c.blockAlign);
    EXPECT_EQ(format.wBitsPerSample, c.containerBits);
    EXPECT_EQ(format.wValidBitsPerSample, c.validBits);
    EXPECT_EQ(format.dwChannelMask, c.mask);
    EXPECT_EQ(format.SubFormat, kPcmSubFormat);
    EXPECT_EQ(player->SamplesCount(), 333);
    PlayToEnd();
    EXPECT_EQ(sink.Samples(), data);
    EXPECT_EQ(FrameSizes(), (std::vector<std::uint32_t>{100, 100, 100, 33}));
    for (const auto& frame : sink.Frames()) {
      TALWaveFormatExtensible header;
      frame->GetWaveFormat(header);
      EXPECT_EQ(std::memcmp(&header, &format, sizeof header), 0);
    }
    EXPECT_EQ(sink.Events(), (Names{"TOWStartWaveOperation", "TOWEndStopOperation"}));
    EXPECT_FALSE(player->Enabled());
    EXPECT_FALSE(player->Opened());
    EXPECT_EQ(player->WaveFormat().nChannels, 0);  // all zero once closed
  }
}

struct EncodedCase {
  const char* name;
  int format, channels, rate;
};

TEST_F(WavePlayer, ConvertsOtherFormatsTo16BitPcmAsLibsndfileDecodes) {
  const EncodedCase cases[] = {
      {"IMA ADPCM stereo", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 44100},
      {"IMA ADPCM mono, 20 blocks", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050},
      {"MS ADPCM mono", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 22050},
      {"mu-law stereo", SF_FORMAT_WAV | SF_FORMAT_ULAW, 2, 8000},
      {"A-law mono", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000},
      {"GSM 6.10", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000},
      {"G.721 mono", SF_FORMAT_WAV | SF_FORMAT_G721_32, 1, 8000},
      {"float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100},
      {"double mono", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 22050},
      {"extensible float, 3 channels", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 3, 48000},
  };
  for (const EncodedCase& c : cases) {
    for (std::int32_t bufferSize : {1024, 100, 7}) {
      SCOPED_TRACE(testing::Message() << c.name << ", frames of " << bufferSize);
      sink.Clear();
      stops = 0;
      const std::string path = folder.File("encoded.wav");
      WriteWithSndfile(path, c.format, c.channels, c.rate, TestSignal(20340, c.channels));
      const Bytes oracle = AsBytes(ReadWithSndfile(path));
      player->SetBufferSize(bufferSize);
      player->SetFileName(path);
      player->Start();
      const TALWaveFormatExtensible format = player->WaveFormat();
      EXPECT_EQ(format.nChannels, c.channels);
      EXPECT_EQ(format.nSamplesPerSec, static_cast<std::uint32_t>(c.rate));
      EXPECT_EQ(format.wBitsPerSample, 16);
      EXPECT_EQ(format.nBlockAlign, 2 * c.channels);
      const std::int64_t length = player->SamplesCount();
      PlayToEnd();
      // The length is estimated from the stored rates; play ends where the data ends.
      const Bytes played = sink.Samples();
      ASSERT_FALSE(played.empty());
      const std::size_t common = std::min(played.size(), oracle.size());
      EXPECT_TRUE(std::equal(played.begin(), played.begin() + common, oracle.begin()));
      EXPECT_EQ(played.size() / format.nBlockAlign,
                std::min<std::size_t>(length, oracle.size() / format.nBlockAlign));
      for (std::uint32_t size : FrameSizes())
        EXPECT_LE(size, static_cast<std::uint32_t>(bufferSize));
    }
  }
}

// The rate that the player's second pump request asks for: its frame interval in milliseconds.
double FrameDelayAsked(const AudioSink& sink) {
  double rate = 0;
  for (const IOWNotifyOperation& op : sink.Operations()) {
    if (const auto* request = op->As<TOWPumpRequestOperation>()) rate = request->DesiredRate;
  }
  return rate;
}

TEST_F(WavePlayer, FloatAndDoubleAtFullScalePlayAtFullScale) {
  for (int format : {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE}) {
    SCOPED_TRACE(format == SF_FORMAT_FLOAT ? "float" : "double");
    sink.Clear();
    stops = 0;
    // 1 kHz at 48 kHz, as real programs write it: ±1.0 at the crests.
    const std::string path = folder.File("tone.wav");
    testing_support::WriteFloatsWithSndfile(path, SF_FORMAT_WAV | format, 2, 48000,
                                            testing_support::FullScaleTone(4800, 2, 48000, 1000));
    player->SetFileName(path);
    player->Start();
    PlayToEnd();
    const Bytes played = sink.Samples();
    ASSERT_EQ(played.size(), 4800u * 4);
    std::vector<std::int16_t> samples(played.size() / 2);
    std::memcpy(samples.data(), played.data(), played.size());
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 32767);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -32768);
    double power = 0;
    for (std::int16_t value : samples) power += static_cast<double>(value) * value;
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(samples.size())), 32768 / std::sqrt(2.0),
                2.0);
  }
}

TEST_F(WavePlayer, PcmPaceFollowsRateAndBlockAlignNotTheStoredByteRate) {
  // 44100 Hz 16-bit stereo whose header claims 1000 bytes a second.
  player->SetFileName(PcmFile("pace.wav", PlainRecord({.avgBytes = 1000}), Bytes(44100 * 4, 0)));
  player->Start();
  EXPECT_EQ(FrameDelayAsked(sink), 23.0);  // 1024 frames at 44100 Hz
  EXPECT_EQ(player->DurationTime(), 10000000);
}

// Runs `command` and answers what it writes to its standard output (a pipe).
Bytes OutputOf(const std::string& command) {
  Bytes output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::uint8_t buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.insert(output.end(), buffer, buffer + n);
  }
  ::pclose(pipe);
  return output;
}

TEST_F(WavePlayer, AFileWrittenToAPipePlaysWholeAndEnds) {
  // sox writing to a pipe cannot go back to its header: its sizes stay placeholders.
  const Bytes written =
      OutputOf("sox -n -b 16 -c 2 -r 8000 -t wav - synth 0.5 sine 1000 2>/dev/null");
  ASSERT_GT(written.size(), 44u) << "sox is needed (scripts/test.sh installs it)";
  ASSERT_EQ(testing_support::ChunkPayload(written, "fmt ").size(), 16u);
  ASSERT_EQ(std::memcmp(written.data() + 36, "data", 4), 0);
  const Bytes data(written.begin() + 44, written.end());
  ASSERT_EQ(data.size(), 4000u * 4);
  Bytes allOnes = written;  // as other tools leave them
  std::memset(allOnes.data() + 4, 0xFF, 4);
  std::memset(allOnes.data() + 40, 0xFF, 4);
  for (const Bytes& file : {written, allOnes}) {
    sink.Clear();
    stops = 0;
    player->SetFileName(folder.Write("pipe.wav", file));
    player->Start();
    EXPECT_EQ(player->SamplesCount(), 4000);
    PlayToEnd();
    EXPECT_EQ(sink.Samples(), data);
    EXPECT_EQ(sink.Events(), (Names{"TOWStartWaveOperation", "TOWEndStopOperation"}));
  }
}

// A file cut short while it plays (a file still being written, then
// truncated) plays what it holds at its cut, then ends as at the end of its
// data: the blocks read ahead before the cut play from memory, the reads
// after it stop at the cut. The cut falls in the middle of a frame (of a
// block) beyond the two blocks read ahead at the first frames.
TEST_F(WavePlayer, AFileCutWhilePlayingPlaysWhatItHoldsThenEnds) {
  const std::string path = folder.File("cut.wav");
  const Bytes pcm = RandomBytes(300000 * 4, 11);
  struct Case {
    const char* name;
    std::function<Bytes()> write;  // answers the frames the whole file holds
    std::size_t headerBytes;       // stored PCM plays every whole frame up to the cut; 0: decoded
  } cases[] = {
      {"PCM",
       [&] {
         folder.Write("cut.wav",
                      RiffWriter().Chunk("fmt ", PlainRecord({})).Chunk("data", pcm).File());
         return pcm;
       },
       44},
      {"IMA ADPCM",
       [&] {
         WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 44100,
                          TestSignal(800000, 2));
         return AsBytes(ReadWithSndfile(path));
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Clear();
    stops = 0;
    const Bytes oracle = c.write();
    const auto size = std::filesystem::file_size(path);
    ASSERT_GT(size * 3 / 4, 2 * TALStreamReader::kMinBlockBytes + 4096);
    player->SetFileName(path);
    player->Start();
    Pump(2);
    const std::size_t cut = size * 3 / 4 - 1;
    std::filesystem::resize_file(path, cut);
    PlayToEnd();
    const Bytes played = sink.Samples();
    if (c.headerBytes != 0) {
      EXPECT_EQ(played.size(), (cut - c.headerBytes) / 4 * 4);
    } else {
      // More than the two blocks read ahead before the cut decode to (IMA
      // ADPCM: 4 bits a sample), less than the whole file.
      EXPECT_GT(played.size(), 2 * 4 * static_cast<std::size_t>(TALStreamReader::kMinBlockBytes));
      EXPECT_LT(played.size(), oracle.size());
    }
    EXPECT_TRUE(std::equal(played.begin(), played.end(), oracle.begin()));
    EXPECT_EQ(sink.Events(), (Names{"TOWStartWaveOperation", "TOWEndStopOperation"}));
    EXPECT_FALSE(player->Enabled());
  }
}

TEST_F(WavePlayer, AFileOfSixteenMegabytesOfChunksOpensAndPlays) {
  const Bytes data = RandomBytes(3000 * 4, 12);
  player->SetFileName(
      folder.Write("chunks.wav", testing_support::ManyChunkFile(PlainRecord({}), data, 16u << 20)));
  player->Start();
  EXPECT_TRUE(player->Opened());
  PlayToEnd();
  EXPECT_EQ(sink.Samples(), data);
}

TEST_F(WavePlayer, FrameDelayAndLength) {
  struct Case {
    Bytes record;
    std::int32_t bufferSize;
    std::int64_t samples;
    std::int64_t durationTime;  // 100 ns
  } cases[] = {
      {PlainRecord({}), 1024, 441000, 100000000},
      {PlainRecord({.channels = 1, .rate = 8000, .bits = 8}), 1024, 441000, 551250000},
  };
  for (const Case& c : cases) {
    const std::uint32_t blockAlign = c.record[12];
    player->SetBufferSize(c.bufferSize);
    player->SetFileName(PcmFile("long.wav", c.record, Bytes(c.samples * blockAlign, 0)));
    player->Start();
    EXPECT_EQ(player->SamplesCount(), c.samples);
    EXPECT_EQ(player->DurationTime(), c.durationTime);
    player->SetCurrentSample(44100);
    EXPECT_EQ(player->CurrentTime(), 44100 * 10000000LL / player->WaveFormat().nSamplesPerSec);
    player->SetCurrentTime(5000000);  // half a second
    EXPECT_EQ(player->CurrentSample(), player->WaveFormat().nSamplesPerSec / 2);
    player->Stop();
  }
}

TEST_F(WavePlayer, ConvertedLengthFollowsTheStoredRatesAndPlayEndsWithTheData) {
  // mu-law, 8000 Hz mono, stored as if 4000 bytes a second: the length is
  // estimated at twice the 1000 samples the data holds.
  Bytes ulaw = PlainRecord({.tag = 7, .channels = 1, .rate = 8000, .avgBytes = 4000, .bits = 8});
  PutU16(ulaw, 0);
  Bytes data;
  for (int i = 0; i < 500; ++i) data.insert(data.end(), {0xFF, 0x00});  // silence, full scale
  player->SetBufferSize(300);
  player->SetFileName(PcmFile("ulaw.wav", ulaw, data));
  player->Start();
  EXPECT_EQ(player->SamplesCount(), 2000);
  EXPECT_EQ(player->DurationTime(), 2500000);
  // 999 ms a second for converted data: Round(999 / (8000 / 300)) = 37.
  std::vector<double> rates;
  for (const IOWNotifyOperation& op : sink.Operations()) {
    if (const auto* request = op->As<TOWPumpRequestOperation>())
      rates.push_back(request->DesiredRate);
  }
  EXPECT_EQ(rates, (std::vector<double>{1.0, 37.0}));
  PlayToEnd();
  EXPECT_EQ(FrameSizes(), (std::vector<std::uint32_t>{300, 300, 300, 100}));
  std::vector<std::int16_t> expected;
  for (int i = 0; i < 500; ++i) expected.insert(expected.end(), {0, -32124});
  EXPECT_EQ(sink.Samples(), AsBytes(expected));
}

// The frame interval is the frame's duration rounded to whole milliseconds:
// 1024 frames at 11025 Hz last 92.88 ms, at 44100 Hz 23.22 ms.
TEST_F(WavePlayer, TheFrameIntervalIsRoundedToWholeMilliseconds) {
  const std::pair<std::uint32_t, double> cases[] = {{11025, 93.0}, {44100, 23.0}};
  for (const auto& [rate, delay] : cases) {
    SCOPED_TRACE(rate);
    sink.Clear();
    player->SetFileName(PcmFile("r.wav", PlainRecord({.rate = rate}), Bytes(4096 * 4, 0)));
    player->Start();
    std::vector<double> rates;
    for (const IOWNotifyOperation& op : sink.Operations()) {
      if (const auto* request = op->As<TOWPumpRequestOperation>())
        rates.push_back(request->DesiredRate);
    }
    EXPECT_EQ(rates, (std::vector<double>{1.0, delay}));
    player->Stop();
  }
}

TEST_F(WavePlayer, EachStartAfterAFailedOpenReportsTheErrorAgain) {
  int errors = 0;
  player->SetOnError([&](runtime::TComponent&, const std::string&, std::uint32_t, bool& handled) {
    ++errors;
    handled = true;
  });
  player->SetFileName(folder.File("missing.wav"));
  player->Start();
  player->Start();
  EXPECT_EQ(errors, 2);
  EXPECT_FALSE(player->Opened());
}

// The progress pin shows each frame's position with the play range, gives a
// control linked later the last state, and a position a control writes back
// moves play there.
TEST_F(WavePlayer, TheProgressPinShowsThePositionAndSeeksToAWrittenOne) {
  runtime::ComponentPtr<runtime::TLockComponent> control{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinRecorder shown;
  const auto controlPin = [&] {
    PinPtr<TOWDispatchSinkPin> pin =
        NewPin<TOWDispatchSinkPin>(control.get(), shown.Handler(), control->LockPtr());
    pin->AddStreamType(IOWInt64Stream, true, {});
    return pin;
  };
  const PinPtr<TOWDispatchSinkPin> early = controlPin();
  player->ProgressPin().Connect(*early);
  player->SetFileName(PcmFile("p.wav", PlainRecord({}), Bytes(44100 * 4, 0)));
  player->Start();
  Pump(2);
  const auto last = [&] {
    return shown.Received().back().operation->As<TOWInt64TimeRangedStateOperation>();
  };
  ASSERT_EQ(shown.Received().size(), 2u);
  EXPECT_EQ(last()->Value, 2048);
  EXPECT_EQ(last()->Min, 0);
  EXPECT_EQ(last()->Max, 44099);
  EXPECT_DOUBLE_EQ(last()->MaxTime, 44099.0 / 44100 / 86400);
  const PinPtr<TOWDispatchSinkPin> late = controlPin();
  player->ProgressPin().Connect(*late);
  EXPECT_EQ(shown.Received().size(), 3u);  // the last state, to the late control
  late->Notify(Make<TOWTypedSuppliedOperation<std::int64_t>>(22050));
  EXPECT_EQ(player->CurrentSample(), 22050);
}

TEST_F(WavePlayer, ErrorsGoToOnErrorOrRaiseTheComponentsException) {
  struct Case {
    const char* name;
    Bytes file;  // empty: the file does not exist
    const char* text;
    wavefile::TResult code;
  };
  Bytes mp3 =
      PlainRecord({.tag = 0x55, .channels = 2, .avgBytes = 16000, .blockAlign = 1, .bits = 0});
  PutU16(mp3, 0);
  const Case cases[] = {
      {"missing file",
       {},
       "Can't open file : %s (No such file or directory) .",
       wavefile::kErrFileOpen},
      {"not a WAV file", Bytes(100, 'x'), "Can't open file : %s .", wavefile::kErrBadFormat},
      {"a chunk header cut inside the form",
       RiffWriter().Chunk("fmt ", PlainRecord({})).Chunk("data", Bytes(8, 0)).Raw({1, 2, 3}).File(),
       "Can't open file : %s .", wavefile::kErrBadFormat},
      {"zero channels",
       RiffWriter()
           .Chunk("fmt ", PlainRecord({.channels = 0, .blockAlign = 4}))
           .Chunk("data", Bytes(8, 0))
           .File(),
       "Can't open file : %s .", wavefile::kErrBadFormat},
      {"no data chunk", RiffWriter().Chunk("fmt ", PlainRecord({})).File(),
       "Can't open stream : %s .", wavefile::kErrNoData},
      {"a format nothing decodes",
       RiffWriter().Chunk("fmt ", mp3).Chunk("data", Bytes(100, 0)).File(),
       "Can't open stream : %s .", wavefile::kErrUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        c.file.empty() ? folder.File("missing.wav") : folder.Write("bad.wav", c.file);
    const std::string text = Format(c.text, path.c_str());
    player->SetOnError({});
    player->SetFileName(path);
    try {
      player->Start();
      ADD_FAILURE() << "no exception";
    } catch (const ESLException& e) {
      EXPECT_EQ(e.Message(), Format("%s - %u - %X", text.c_str(), c.code, c.code));
    }
    EXPECT_FALSE(player->Opened());
    player->Stop();
    std::string reported;
    std::uint32_t code = 0;
    player->SetOnError(
        [&](runtime::TComponent&, const std::string& t, std::uint32_t e, bool& handled) {
          reported = t;
          code = e;
          handled = true;
        });
    player->Start();  // handled: no exception
    EXPECT_EQ(reported, text);
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(player->Opened());
    player->Stop();
  }
  EXPECT_EQ(stops, 0);  // nothing was open
  EXPECT_EQ(sink.FrameCount(), 0u);
  for (const std::string& name : sink.Events()) EXPECT_NE(name, "TOWStartWaveOperation");
}

TEST_F(WavePlayer, SegmentEndsOrLoopsAtItsStopSample) {
  const Bytes data = RandomBytes(1000 * 2, 3);
  player->SetFileName(PcmFile("mono16.wav", PlainRecord({.channels = 1}), data));
  player->SetBufferSize(64);
  player->PlaySegment().SetEnabled(true);
  player->PlaySegment().SetStartSample(10);
  player->PlaySegment().SetStopSample(99);
  player->Start();
  PlayToEnd();
  EXPECT_EQ(FrameSizes(), (std::vector<std::uint32_t>{64, 26}));
  EXPECT_EQ(sink.Samples(), Bytes(data.begin() + 20, data.begin() + 200));

  sink.Clear();
  stops = 0;
  player->SetLoop(true);
  player->Start();
  Pump(5);
  EXPECT_EQ(FrameSizes(), (std::vector<std::uint32_t>{64, 26, 64, 26, 64}));
  executor.Drain();
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(player->Enabled());
}

TEST_F(WavePlayer, FileShorterThanAFrameGivesOneShortFrameThenTheStop) {
  const Bytes data = RandomBytes(10 * 4, 4);
  player->SetFileName(PcmFile("short.wav", PlainRecord({}), data));
  player->Start();
  PlayToEnd();
  EXPECT_EQ(FrameSizes(), (std::vector<std::uint32_t>{10}));
  EXPECT_EQ(sink.Samples(), data);
}

TEST_F(WavePlayer, MovingThePositionFlushesAndPlaysOnFromThere) {
  const Bytes data = RandomBytes(1000 * 4, 5);
  player->SetFileName(PcmFile("stereo.wav", PlainRecord({}), data));
  player->SetBufferSize(100);
  player->Start();
  Pump(1);
  sink.Clear();
  player->SetCurrentSample(500);
  Pump(1);
  EXPECT_EQ(sink.Events(), (Names{"TOWFlushStreamOperation"}));
  EXPECT_EQ(sink.Samples(), Bytes(data.begin() + 500 * 4, data.begin() + 600 * 4));
  EXPECT_EQ(player->CurrentSample(), 600);
}

TEST_F(WavePlayer, MovingThePositionInAConvertedFileFindsTheBlock) {
  const std::string path = folder.File("ima.wav");
  WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 44100, TestSignal(20000, 2));
  const Bytes oracle = AsBytes(ReadWithSndfile(path));
  player->SetFileName(path);
  player->SetBufferSize(300);
  player->Start();
  for (std::int64_t position : {5000, 1017, 3, 0}) {  // mid-block, a block's start, near the start
    SCOPED_TRACE(position);
    sink.Clear();
    player->SetCurrentSample(position);
    Pump(3);
    const Bytes played = sink.Samples();
    ASSERT_EQ(played.size(), 900u * 4);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), oracle.begin() + position * 4));
  }
}

TEST_F(WavePlayer, MovingBackInAG721FileDecodesItAfresh) {
  // The decoder carries its state and part of its next block from frame to frame.
  const std::string path = folder.File("g721.wav");
  WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_G721_32, 1, 8000, TestSignal(20000, 1));
  const Bytes oracle = AsBytes(ReadWithSndfile(path));
  player->SetFileName(path);
  player->Start();
  Pump(2);
  player->SetCurrentSample(0);
  sink.Clear();
  Pump(3);
  const Bytes played = sink.Samples();
  ASSERT_EQ(played.size(), 3u * 1024 * 2);
  EXPECT_TRUE(std::equal(played.begin(), played.end(), oracle.begin()));
}

// The frame Resume owes is made by the thread that makes the frames, the
// sink's: with the frame of its next pump, not on the resuming thread, whose
// read of the file could take long.
TEST_F(WavePlayer, PauseHoldsFramesAndTheNextPumpAfterResumeMakesTheFrameOwedWithItsOwn) {
  const Bytes data = RandomBytes(4000, 6);
  player->SetFileName(PcmFile("p.wav", PlainRecord({}), data));
  player->SetBufferSize(50);
  player->Start();
  Pump(1);
  player->Pause();
  Pump(3);
  EXPECT_EQ(sink.FrameCount(), 1u);
  player->Resume();
  EXPECT_EQ(sink.FrameCount(), 1u) << "a frame made on the resuming thread";
  player->SetPaused(true);
  player->SetPaused(false);  // owes the same frame, not one more
  EXPECT_EQ(sink.Events(),
            (Names{"TOWStartWaveOperation", "TOWSLPauseOperation", "TOWSLResumeOperation",
                   "TOWSLPauseOperation", "TOWSLResumeOperation"}));
  Pump(1);
  EXPECT_EQ(sink.FrameCount(), 3u);
  Pump(1);
  EXPECT_EQ(sink.FrameCount(), 4u);
  const Bytes played = sink.Samples();
  EXPECT_TRUE(std::equal(played.begin(), played.end(), data.begin())) << "not the file in order";
  player->Pump();  // not paused: nothing
  EXPECT_EQ(sink.FrameCount(), 4u);
  player->SetPaused(true);
  player->Pump();
  EXPECT_EQ(sink.FrameCount(), 4u);  // paused frames wait for Resume
}

TEST_F(WavePlayer, AMasterPumpSeenTwiceMakesOneFrame) {
  player->SetFileName(PcmFile("p.wav", PlainRecord({}), RandomBytes(4000, 6)));
  player->SetBufferSize(50);
  player->Start();
  const IPtr<TOWMasterPumpOperation> pump = Make<TOWMasterPumpOperation>(sink.Pump());
  sink.SendUpstream(pump);
  sink.SendUpstream(pump);
  EXPECT_EQ(sink.FrameCount(), 1u);
  sink.SendUpstream(Make<TOWMasterPumpOperation>(&sink));  // another pump's: ignored
  EXPECT_EQ(sink.FrameCount(), 1u);
}

TEST(WavePlayerPumpElection, ASinkThatClaimsMakesThePlayerItsSlave) {
  runtime::ManualMainThreadExecutor executor;
  testing_support::ScratchFolder folder;
  const std::string path = folder.Write(
      "a.wav", RiffWriter().Chunk("fmt ", PlainRecord({})).Chunk("data", Bytes(4000, 0)).File());
  for (bool claim : {true, false}) {
    SCOPED_TRACE(claim ? "the sink claims" : "nobody claims");
    AudioSink sink(claim);
    runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
    player->OutputPin().Connect(sink.Pin());
    player->SetPumpPriority(7);
    player->SetFileName(path);
    player->Start();
    std::vector<std::string> names;
    std::vector<double> rates;
    for (const IOWNotifyOperation& op : sink.Operations()) {
      names.push_back(ClassNameOf(*op));
      if (const auto* request = op->As<TOWPumpRequestOperation>()) {
        rates.push_back(request->DesiredRate);
        EXPECT_EQ(request->PumpPriority, 7u);
      }
      if (const auto* startPump = op->As<TOWStartPumpOperation>()) {
        EXPECT_EQ(startPump->Pump, sink.Pump());
      }
    }
    // The second request asks for the frame interval: 1024 frames at 44100 Hz in 23 ms.
    EXPECT_EQ(rates, (std::vector<double>{1.0, 23.0}));
    if (claim) {
      EXPECT_EQ(names, (Names{"TOWPumpRequestOperation", "TOWStartWaveOperation",
                              "TOWStartPumpOperation", "TOWPumpRequestOperation"}));
    } else {
      EXPECT_EQ(names, (Names{"TOWPumpRequestOperation", "TOWStartWaveOperation",
                              "TOWPumpRequestOperation"}));
    }
    player->Stop();
  }
}

TEST_F(WavePlayer, StopWithoutAFileRaisesNoOnStop) {
  player->Stop();
  player->Start();  // no file name: nothing opens
  player->Stop();
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(sink.Events().empty());
}

TEST_F(WavePlayer, StopRaisesOnStopAndEndsTheStream) {
  player->SetFileName(PcmFile("p.wav", PlainRecord({}), RandomBytes(4000, 6)));
  player->Start();
  Pump(1);
  player->Stop();
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(player->Opened());
  EXPECT_EQ(sink.Events(), (Names{"TOWStartWaveOperation", "TOWEndStopOperation"}));
  player->SetRestartOnNewFile(false);
  player->Start();
  player->Stop();
  EXPECT_EQ(sink.Events().back(), "TOWStopOperation");
}

TEST_F(WavePlayer, NewFileNameWhileStoppedOnlyRemembersIt) {
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400, 1)));
  EXPECT_FALSE(player->Opened());
  EXPECT_TRUE(sink.Events().empty());
  EXPECT_EQ(player->FileName(), folder.File("a.wav"));
}

// Open readies the named file without playing it; a new name replaces it, so
// that the start plays the file named last.
TEST_F(WavePlayer, ANewFileNameClosesTheFileOpenedForTheOldOne) {
  const Bytes second = RandomBytes(100 * 2, 9);
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400, 1)));
  player->Open();
  ASSERT_TRUE(player->Opened());
  player->SetFileName(PcmFile("b.wav", PlainRecord({.channels = 1, .rate = 8000}), second));
  EXPECT_FALSE(player->Opened());
  EXPECT_TRUE(sink.Events().empty());  // nothing was announced, so nothing ends
  player->Start();
  EXPECT_EQ(player->WaveFormat().nSamplesPerSec, 8000u);
  PlayToEnd(10);
  EXPECT_EQ(sink.Samples(), second);
}

TEST_F(WavePlayer, NewFileNameWhilePlayingRestartsTheStream) {
  const Bytes second = RandomBytes(100 * 2, 9);
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(40000, 1)));
  player->Start();
  Pump(1);
  sink.Clear();
  player->SetFileName(PcmFile("b.wav", PlainRecord({.channels = 1}), second));
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(player->Enabled());
  EXPECT_EQ(player->WaveFormat().nChannels, 1);
  stops = 0;
  PlayToEnd(10);
  EXPECT_EQ(sink.Events(),
            (Names{"TOWEndStopOperation", "TOWStartWaveOperation", "TOWEndStopOperation"}));
  EXPECT_EQ(sink.Samples(), second);
}

TEST_F(WavePlayer, NewFileNameWithoutRestartGoesOnWithTheNewFile) {
  const Bytes second = RandomBytes(100 * 4, 9);
  player->SetRestartOnNewFile(false);
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(40000, 1)));
  player->Start();
  Pump(1);
  sink.Clear();
  player->SetFileName(PcmFile("b.wav", PlainRecord({}), second));
  EXPECT_TRUE(player->Enabled());  // the stream goes on
  Pump(1);
  EXPECT_EQ(sink.Events(), Names{});  // no stop, no new start
  EXPECT_EQ(sink.Samples(), second);
}

TEST_F(WavePlayer, AStopQueuedForAnEndedFileLeavesTheNextPlayAlone) {
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(40, 1)));
  player->Start();
  Pump(2);  // the frame, then the end: the stop is queued
  player->Stop();
  EXPECT_EQ(stops, 1);
  player->Start();
  executor.Drain();  // the stop queued for the first play runs now
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(player->Enabled());
  EXPECT_TRUE(player->Opened());
}

TEST_F(WavePlayer, UpstreamStopAndQueries) {
  sink.SendUpstream(Make<TOWQueryStreamOperation>());  // not enabled: ignored
  EXPECT_EQ(sink.Events(), (Names{"TOWIgnoreStreamOperation", "TOWQueryStreamOperation"}));
  sink.Clear();
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400, 1)));
  player->Start();
  sink.SendUpstream(Make<TOWQueryStreamOperation>());
  EXPECT_EQ(sink.Events(), (Names{"TOWStartWaveOperation", "TOWQueryStreamOperation"}));
  sink.SendUpstream(Make<TOWStopOperation>());  // on the user-interface thread: at once
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(player->Enabled());
  EXPECT_FALSE(player->Opened());
}

TEST_F(WavePlayer, ProgressIsQueuedAfterEachFrame) {
  std::vector<std::int64_t> positions;
  player->SetOnProgress(
      [&](TALBasicCommonPlayer&, std::int64_t start, std::int64_t stop, std::int64_t sample) {
        EXPECT_EQ(start, 0);
        EXPECT_EQ(stop, 249);
        positions.push_back(sample);
      });
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(1000, 1)));
  player->SetBufferSize(100);
  player->Start();
  Pump(3);
  EXPECT_TRUE(positions.empty());
  executor.Drain();
  EXPECT_EQ(positions, (std::vector<std::int64_t>{100, 200, 250}));
}

// A file with a text stream beside its audio: the audio of a real WAV file,
// and one caption per second of 16 bytes ("caption N", NUL padded).
class CaptionedFile final : public TInterfacedObject, public virtual wavefile::IAviFile {
 public:
  explicit CaptionedFile(IPtr<wavefile::IAviFile> wav) : wav_(std::move(wav)) {}
  wavefile::TResult GetStream(wavefile::TStreamKind kind, std::int32_t index,
                              IPtr<wavefile::IAviStream>& stream) override {
    if (kind == wavefile::TStreamKind::kText) {
      stream = Make<Captions>();
      return wavefile::kOk;
    }
    return wav_->GetStream(kind, index, stream);
  }
  bool Changed() const override { return wav_->Changed(); }

 private:
  class Captions final : public TInterfacedObject, public virtual wavefile::IAviStream {
   public:
    wavefile::TStreamInfo Info() const override {
      return {wavefile::TStreamKind::kText, 1, 1, 0, 100, 16};
    }
    std::span<const std::uint8_t> Format() const override { return {}; }
    wavefile::TStreamRead Read(std::int64_t start, std::int32_t samples, void* target,
                               std::int32_t targetBytes) override {
      wavefile::TStreamRead read;
      read.samples = std::min<std::int32_t>(samples, target ? targetBytes / 16 : samples);
      read.bytes = read.samples * 16;
      if (target != nullptr) {
        std::memset(target, 0, static_cast<std::size_t>(read.bytes));
        for (std::int32_t i = 0; i < read.samples; ++i) {
          const std::string text = "caption " + std::to_string(start + i);
          std::memcpy(static_cast<char*>(target) + 16 * i, text.data(), text.size());
        }
      }
      return read;
    }
  };
  IPtr<wavefile::IAviFile> wav_;
};

// A player whose files pass through `wrap` once the file service has opened them.
class WrappingPlayer : public TALWavePlayer {
 public:
  using TALWavePlayer::TALWavePlayer;
  std::function<IPtr<wavefile::IAviFile>(IPtr<wavefile::IAviFile>)> wrap;

 protected:
  TFileOpener FileOpener() const override {
    return
        [open = TALWavePlayer::FileOpener(), wrap = wrap](
            const std::string& name, IPtr<wavefile::IAviFile>& file, wavefile::TReadError& error) {
          const wavefile::TResult result = open(name, file, error);
          if (file && wrap) file = wrap(file);
          return result;
        };
  }
};

TEST(WavePlayerCaptions, TextOfTheFramesTimeOnceEachAndNoneWithoutAStream) {
  runtime::ManualMainThreadExecutor executor;
  testing_support::ScratchFolder folder;
  testing_player::AudioSink sink(true);
  const std::string path =
      folder.Write("c.wav", RiffWriter()
                                .Chunk("fmt ", PlainRecord({.channels = 1, .rate = 1000}))
                                .Chunk("data", Bytes(2 * 3500, 0))
                                .File());
  for (bool withText : {true, false}) {
    runtime::ComponentPtr<WrappingPlayer> player{runtime::NewComponent<WrappingPlayer>(nullptr)};
    if (withText) {
      player->wrap = [](IPtr<wavefile::IAviFile> wav) { return Make<CaptionedFile>(wav); };
    }
    player->OutputPin().Connect(sink.Pin());
    std::vector<std::string> captions;
    player->SetOnCaptionText(
        [&](TALWavePlayer&, const std::string& text) { captions.push_back(text); });
    player->SetBufferSize(400);
    player->SetFileName(path);
    player->Start();
    for (int i = 0; i < 9; ++i) sink.MasterPump();  // frames at 0, 0.4, … 3.2 s
    if (withText) {
      // Each caption once, from the first frame that starts in its second.
      EXPECT_EQ(captions,
                (std::vector<std::string>{"caption 0", "caption 1", "caption 2", "caption 3"}));
    } else {
      EXPECT_TRUE(captions.empty());
    }
  }
}

// A paused player plays a file at 48000 Hz into a mixer at 44100 Hz (1115
// input samples per output buffer of 1024) and is given a file at 44100 Hz,
// in each of the ways a new file can reach it. The mixer's input takes the
// new file's rate and sample count, and the resume makes a frame of it.
TEST(WavePlayerIntoAMixer, APausedPlayerGivenAFileOfAnotherRateAnnouncesItsRate) {
  struct Case {
    const char* name;
    // Gives `player` the file `path`, which holds the new file once `fix` has run.
    std::function<void(TALWavePlayer& player, TALOWQueuedAudioSinkPin& input,
                       const std::string& path, const std::function<void()>& fix)>
        change;
  };
  // The file is being replaced on disk: it holds no WAV file at the change.
  const auto failedChange = [](TALWavePlayer& player, const std::string& path) {
    EXPECT_THROW(player.SetFileName(path), ESLException);
    EXPECT_TRUE(player.Enabled());
    EXPECT_FALSE(player.Opened());
  };
  const Case cases[] = {
      {"the new file opens at once",
       [](TALWavePlayer& player, TALOWQueuedAudioSinkPin&, const std::string& path,
          const std::function<void()>& fix) {
         fix();
         player.SetFileName(path);
       }},
      {"the new file could not be opened at first; then Start opens it",
       [&](TALWavePlayer& player, TALOWQueuedAudioSinkPin&, const std::string& path,
           const std::function<void()>& fix) {
         failedChange(player, path);
         fix();
         player.Start();
       }},
      {"the new file could not be opened at first; then Open opens it",
       [&](TALWavePlayer& player, TALOWQueuedAudioSinkPin&, const std::string& path,
           const std::function<void()>& fix) {
         failedChange(player, path);
         fix();
         player.Open();
       }},
      {"a frame of the old file is still queued at the change",
       [](TALWavePlayer& player, TALOWQueuedAudioSinkPin& input, const std::string& path,
          const std::function<void()>& fix) {
         const std::uint32_t queued = input.CollectedSamples();
         player.Resume();  // one frame at once, from the player's clock thread
         ASSERT_TRUE(testing_support::WaitUntil([&] { return input.CollectedSamples() > queued; }));
         player.Pause();
         fix();
         player.SetFileName(path);
       }},
      {"the player is unlinked while it changes and then linked again",
       [](TALWavePlayer& player, TALOWQueuedAudioSinkPin& input, const std::string& path,
          const std::function<void()>& fix) {
         fix();
         player.OutputPin().Disconnect();
         player.SetFileName(path);
         player.OutputPin().Connect(input);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::ManualMainThreadExecutor executor;
    const timer::ManualTimerSource clocks;  // the mixer's and the player's stand still
    testing_support::ScratchFolder folder;
    const auto mixer = testing_engine::MainMixer();
    TALOWQueuedAudioSinkPin& input = mixer->AddChannel().InputPin();
    const runtime::ComponentPtr<TALWavePlayer> player{
        runtime::NewComponent<TALWavePlayer>(nullptr)};
    player->OutputPin().Connect(input);
    const Bytes newFile = RiffWriter()
                              .Chunk("fmt ", PlainRecord({.rate = 44100}))
                              .Chunk("data", RandomBytes(44100 * 4, 3))
                              .File();
    player->SetFileName(folder.Write("48k.wav", RiffWriter()
                                                    .Chunk("fmt ", PlainRecord({.rate = 48000}))
                                                    .Chunk("data", RandomBytes(48000 * 4, 4))
                                                    .File()));
    player->Start();
    ASSERT_EQ(input.NeededSamples(), 1115u);
    player->Pause();

    const std::string path = folder.Write("44k.wav", Bytes(100, 'x'));
    c.change(*player, input, path, [&] { folder.Write("44k.wav", newFile); });
    EXPECT_TRUE(player->Opened());
    EXPECT_EQ(input.WaveFormat().nSamplesPerSec, 44100u);
    EXPECT_EQ(input.NeededSamples(), 1024u);
    const std::uint32_t queued = input.CollectedSamples();
    player->Resume();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return input.CollectedSamples() > queued; }))
        << "no frame of the new file";
    EXPECT_EQ(input.CollectedSamples(), queued + 1024);
  }
}

// Reads that fail, on the master pumps of a sink on the test's thread, which
// is the user-interface thread: what the player queues for it runs when the
// test drains it. The files are 44100 Hz stereo, played in frames of 1024
// samples: 3 s of play are 129.2 frames, so the 130th failing frame in a row
// stops the player. The clock is the test's: it stands unless the test moves it.
// The reads give a frame each, so that nothing is read ahead and each frame
// meets the failures planned before it; where failures fall among blocks
// read ahead is shown with reads of their own size.
class WavePlayerReadFailures : public testing::Test {
 protected:
  static constexpr int kFramesOfThreeSeconds = 130;

  // A file and the samples it plays.
  struct File {
    std::string path;
    Bytes samples;
  };

  WavePlayerReadFailures() {
    player->OutputPin().Connect(sink.Pin());
    player->SetOnStop([this](TALBasicCommonPlayer&) { ++stops; });
    plan.LimitReads(1024);
  }

  File Pcm() {
    const Bytes data = RandomBytes(400 * 1024 * 4, 31);
    return {folder.Write("pcm.wav",
                         RiffWriter().Chunk("fmt ", PlainRecord({})).Chunk("data", data).File()),
            data};
  }
  File ImaAdpcm() {
    const std::string path = folder.File("ima.wav");
    WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 44100, TestSignal(20000, 2));
    return {path, AsBytes(ReadWithSndfile(path))};
  }
  // Reports go to OnError, which handles them; without, they are raised.
  void HandleErrors() {
    player->SetOnError(
        [this](runtime::TComponent&, const std::string& text, std::uint32_t code, bool& handled) {
          reports.push_back(Format("%s - %u - %X", text.c_str(), code, code));
          handled = true;
        });
  }
  // One master pump, then what it queued for the user-interface thread; what
  // is raised there is kept with the reports. Whether it made a frame.
  bool Pump() {
    const std::size_t frames = sink.FrameCount();
    sink.MasterPump();
    try {
      executor.Drain();
    } catch (const ESLException& e) {
      reports.push_back(e.Message());
    }
    return sink.FrameCount() > frames;
  }
  // Pumps `frames` frames whose reads fail; false when one of them made a frame.
  bool PumpFailing(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (Pump()) return false;
    }
    return true;
  }
  std::string Report(const std::string& path, const char* text = "Can't read file : %s (%s) .",
                     const char* why = "Input/output error") const {
    return Format("%s - %u - %X", Format(text, path.c_str(), why).c_str(), wavefile::kErrFileRead,
                  wavefile::kErrFileRead);
  }

  runtime::ManualMainThreadExecutor executor;  // first made, last gone
  timer::ManualTimerSource clock;
  testing_support::ScratchFolder folder;
  AudioSink sink{true};
  runtime::ComponentPtr<testing_player::PlannedReadsPlayer> player{
      runtime::NewComponent<testing_player::PlannedReadsPlayer>(nullptr)};
  testing_player::ReadPlan& plan = *player->plan;
  std::vector<std::string> reports;
  int stops = 0;
};

// A short failure (a disk or a share that recovers) is reported once, through
// OnError or raised on the user-interface thread, and play goes on from where
// it stood, missing nothing: stored PCM read as it is and ADPCM decoded, whose
// reads fail from the first frame (its first read takes the whole file).
TEST_F(WavePlayerReadFailures, AShortFailureIsReportedOnceAndPlayGoesOnFromWhereItStood) {
  struct Case {
    const char* name;
    std::function<File()> file;
    int framesBefore;  // played before the reads fail
  };
  const Case cases[] = {{"IMA ADPCM", [&] { return ImaAdpcm(); }, 0},
                        {"PCM", [&] { return Pcm(); }, 2}};
  for (const Case& c : cases) {
    for (const bool handled : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (handled ? ", handled" : ", raised"));
      sink.Clear();
      reports.clear();
      stops = 0;
      player->SetOnError({});
      if (handled) HandleErrors();
      const File file = c.file();
      player->SetFileName(file.path);
      player->Start();
      for (int i = 0; i < c.framesBefore; ++i) ASSERT_TRUE(Pump());
      plan.FailNext(50);
      ASSERT_TRUE(PumpFailing(50));
      EXPECT_EQ(reports, std::vector<std::string>{Report(file.path)});
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(Pump());
      EXPECT_EQ(reports.size(), 1u);
      EXPECT_EQ(stops, 0);
      EXPECT_TRUE(player->Enabled());
      EXPECT_EQ(player->CurrentSample(), (c.framesBefore + 3) * 1024);
      const Bytes played = sink.Samples();
      ASSERT_EQ(played.size(), (c.framesBefore + 3) * 1024u * 4);
      EXPECT_TRUE(std::equal(played.begin(), played.end(), file.samples.begin()));
      EXPECT_EQ(sink.Events(), Names{"TOWStartWaveOperation"});
      player->Stop();
    }
  }
}

// Reads that fail for good: the first is reported, and the failing frames of
// 3 s of play stop the player as a Stop does, on the user-interface thread:
// OnStop runs and the stream ends downstream. One line says why it stopped.
TEST_F(WavePlayerReadFailures, ReadsThatFailForThreeSecondsOfPlayStopThePlayerAsAStopDoes) {
  struct Case {
    const char* name;
    std::function<File()> file;
    int framesBefore;
  };
  const Case cases[] = {{"IMA ADPCM", [&] { return ImaAdpcm(); }, 0},
                        {"PCM", [&] { return Pcm(); }, 2}};
  HandleErrors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.Clear();
    reports.clear();
    stops = 0;
    const File file = c.file();
    player->SetFileName(file.path);
    player->Start();
    for (int i = 0; i < c.framesBefore; ++i) ASSERT_TRUE(Pump());
    testing_support::RecordedDiagnostics lines;
    plan.FailNext(testing_player::ReadPlan::kForever);
    ASSERT_TRUE(PumpFailing(kFramesOfThreeSeconds - 1));
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(player->Enabled());
    ASSERT_TRUE(PumpFailing(1));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(player->Enabled());
    EXPECT_FALSE(player->Opened());
    EXPECT_EQ(sink.Events(), (Names{"TOWStartWaveOperation", "TOWEndStopOperation"}));
    EXPECT_EQ(reports, std::vector<std::string>{Report(file.path)});
    EXPECT_EQ(lines.Take(), std::vector<std::string>{Format("%s stops: reading %s failed for 3 s",
                                                            player->NameOrClassName().c_str(),
                                                            file.path.c_str())});
    plan.FailNext(0);
  }
}

// Failures come and go: after a report, each later run of them within the
// quiet time is written as one line, and runs that recover in between never
// add up to a stop. A file opened anew reports its first failure again.
TEST_F(WavePlayerReadFailures, LaterFailuresOfAFileAreWrittenAndRunsThatRecoverNeverStopIt) {
  HandleErrors();
  const File file = Pcm();
  player->SetFileName(file.path);
  player->Start();
  testing_support::RecordedDiagnostics lines;
  for (int run = 0; run < 3; ++run) {
    plan.FailNext(100);
    ASSERT_TRUE(PumpFailing(100));
    ASSERT_TRUE(Pump());
  }
  EXPECT_EQ(reports, std::vector<std::string>{Report(file.path)});
  const std::string line = player->NameOrClassName() + ": " +
                           Format("Can't read file : %s (Input/output error) .", file.path.c_str());
  EXPECT_EQ(lines.Take(), (std::vector<std::string>{line, line}));
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(sink.Samples(), Bytes(file.samples.begin(), file.samples.begin() + 3 * 1024 * 4));

  player->Stop();
  player->Start();
  plan.FailNext(1);
  ASSERT_TRUE(PumpFailing(1));
  EXPECT_EQ(reports, (std::vector<std::string>{Report(file.path), Report(file.path)}));
}

// A failure run that begins after play went on is reported again once the
// quiet time since the last report is over, on the clock.
TEST_F(WavePlayerReadFailures, ARunAfterTheQuietTimeIsReportedAgain) {
  HandleErrors();
  const File file = Pcm();
  player->SetFileName(file.path);
  player->Start();
  testing_support::RecordedDiagnostics lines;
  const auto failingRun = [&] {
    plan.FailNext(10);
    ASSERT_TRUE(PumpFailing(10));
    ASSERT_TRUE(Pump());
  };
  failingRun();
  clock.Advance(static_cast<int>(TALCommonPlayer::kReportQuietTime) - 1);
  failingRun();
  EXPECT_EQ(reports.size(), 1u);
  clock.Advance(1);
  failingRun();
  EXPECT_EQ(reports, (std::vector<std::string>{Report(file.path), Report(file.path)}));
  EXPECT_EQ(lines.Take(), std::vector<std::string>{player->NameOrClassName() + ": " +
                                                   Format("Can't read file : %s (Input/output "
                                                          "error) .",
                                                          file.path.c_str())});
  EXPECT_EQ(stops, 0);
}

// A move of the position and a new start begin a new failure run: its
// failures count for the stop from there. The run after the move falls in
// the quiet time of the first report: its stop says why; the new start's
// first failure is reported as the first of the file.
TEST_F(WavePlayerReadFailures, AMoveOrANewStartBeginsANewRunWhoseStopSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> action;
  };
  const Case cases[] = {{"a move", [&] { player->SetCurrentSample(50 * 1024); }},
                        {"a new start", [&] {
                           player->Stop();
                           player->Start();
                         }}};
  HandleErrors();
  const File file = Pcm();
  player->SetFileName(file.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    stops = 0;
    player->Start();
    ASSERT_TRUE(Pump());
    plan.FailNext(testing_player::ReadPlan::kForever);
    ASSERT_TRUE(PumpFailing(100));
    c.action();
    const int stopsBefore = stops;
    ASSERT_TRUE(PumpFailing(kFramesOfThreeSeconds - 1));
    EXPECT_EQ(stops, stopsBefore) << "the run went on from before";
    ASSERT_TRUE(PumpFailing(1));
    EXPECT_EQ(stops, stopsBefore + 1);
    EXPECT_FALSE(player->Enabled());
    EXPECT_EQ(reports, (std::vector<std::string>{Report(file.path), Report(file.path)}));
    plan.FailNext(0);
  }
}

// Read ahead in blocks, a file with a bad spot (reads fail from a sample on)
// plays every frame before the spot, also those that the failing read of a
// block brought back, and the frame that needs the first missing sample is
// the one that fails, reported with the system's reason. The retries ask from
// the spot a frame at a time, reading no good bytes again; once the reads
// recover, play goes on from the spot and reads ahead in blocks again. The
// spot lies inside the first block, at the start of the second and inside
// it. Each block read ahead has come back before the frames before the spot
// are made, so that a failure handed to a frame too early shows every time.
TEST_F(WavePlayerReadFailures, AFailureReachesTheFrameThatNeedsTheFailingBytesWithItsReason) {
  using Asked = testing_player::ReadPlan::Asked;
  constexpr std::int64_t kBlockSamples = TALStreamReader::kMinBlockBytes / 4;
  const std::int64_t failingFrom[] = {5 * 1024, kBlockSamples, kBlockSamples + 5 * 1024};
  HandleErrors();
  plan.LimitReads(std::numeric_limits<std::int32_t>::max());
  const File file = Pcm();
  player->SetFileName(file.path);
  for (const std::int64_t from : failingFrom) {
    SCOPED_TRACE(testing::Message() << "failing from sample " << from);
    sink.Clear();
    reports.clear();
    plan.TroubleFrom(from);
    plan.FailNext(testing_player::ReadPlan::kForever);
    const std::size_t askedBefore = plan.AskedReads().size();
    player->Start();
    ASSERT_TRUE(Pump());
    // The first block, and the second read ahead unless the first ended at the spot.
    const std::size_t blockReads = from < kBlockSamples ? 1 : 2;
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] { return plan.Answered() == static_cast<int>(askedBefore + blockReads); }));
    for (std::int64_t frame = 1; frame < from / 1024; ++frame) ASSERT_TRUE(Pump());
    ASSERT_TRUE(PumpFailing(3));
    EXPECT_EQ(reports, std::vector<std::string>{Report(file.path)});
    EXPECT_EQ(player->CurrentSample(), from);
    const auto playedBytes = static_cast<std::ptrdiff_t>(from * 4);
    EXPECT_EQ(sink.Samples(), Bytes(file.samples.begin(), file.samples.begin() + playedBytes));
    std::vector<Asked> asked = plan.AskedReads();
    EXPECT_EQ(
        std::vector<Asked>(asked.begin() + static_cast<std::ptrdiff_t>(askedBefore + blockReads),
                           asked.end()),
        std::vector<Asked>(2, Asked{from, 1024}))
        << "the retries ask from the spot, a frame each";

    plan.FailNext(0);
    ASSERT_TRUE(Pump());
    ASSERT_TRUE(Pump());
    const Bytes played = sink.Samples();
    ASSERT_EQ(played.size(), static_cast<std::size_t>(playedBytes) + 2 * 1024 * 4);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), file.samples.begin()));
    // The retry that came back, then a block from after it (and the next
    // one read ahead, which may or may not have begun).
    asked = plan.AskedReads();
    const std::size_t retries = askedBefore + blockReads + 2;
    ASSERT_GE(asked.size(), retries + 2);
    EXPECT_EQ(asked[retries], (Asked{from, 1024}));
    EXPECT_EQ(asked[retries + 1], (Asked{from + 1024, static_cast<std::int32_t>(kBlockSamples)}))
        << "after the recovery, a block again";
    player->Stop();
    // The reads of this start are over: none of them counts for the next.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return plan.Streams() == 0; }));
  }
}

// A read that fails while the file is opened names the system's reason too.
TEST_F(WavePlayerReadFailures, AnOpenWhoseReadFailsNamesTheReason) {
  HandleErrors();
  const File file = Pcm();
  plan.FailOpens();
  player->SetFileName(file.path);
  player->Start();
  EXPECT_FALSE(player->Opened());
  EXPECT_EQ(reports, std::vector<std::string>{Report(file.path, "Can't open file : %s (%s) .")});
}

// The system's reason of an open that fails travels through the file
// layer's own calls to the player's message: a name that cannot be resolved,
// a name removed after it was chosen, an open(2) and a read of the chunk
// headers that the system fails.
TEST_F(WavePlayer, AnOpenThatFailsIsReportedWithTheSystemsReason) {
  using testing_support::FailingCalls;
  const std::string path = PcmFile("a.wav", PlainRecord({}), RandomBytes(1024 * 4, 42));
  const std::string loop = folder.File("loop.wav");
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  // Chosen while it existed, then removed.
  const std::string removed = PcmFile("removed.wav", PlainRecord({}), Bytes(16, 0));
  std::filesystem::remove(removed);
  struct Case {
    const char* name;
    std::string path;
    FailingCalls calls;
    const char* why;
    wavefile::TResult code;
  };
  const Case cases[] = {
      {"a link to itself", loop, {}, "Too many levels of symbolic links", wavefile::kErrFileOpen},
      {"a name removed", removed, {}, "No such file or directory", wavefile::kErrFileOpen},
      {"open(2) fails",
       path,
       {.error = EIO, .openat = true},
       "Input/output error",
       wavefile::kErrFileOpen},
      {"a chunk header's read fails",
       path,
       {.error = EIO, .preadFrom = 12, .preadTo = 13},
       "Input/output error",
       wavefile::kErrFileRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->SetFileName(c.path);
    std::string message;
    testing_support::RunWithFailingCalls(c.calls, [&] {
      try {
        player->Start();
      } catch (const ESLException& e) {
        message = e.Message();
      }
    });
    EXPECT_EQ(message, Format("Can't open file : %s (%s) . - %u - %X", c.path.c_str(), c.why,
                              c.code, c.code));
    EXPECT_FALSE(player->Opened());
    player->Stop();
  }
}

// The system's reason of a read that fails travels through the file layer's
// own reading: the descriptor of the playing file is made to fail with EISDIR
// once the first two blocks are read ahead. They play on from memory; the
// frame that needs the next block fails, reported with the reason, and play
// stands there.
TEST_F(WavePlayer, AReadThatFailsIsReportedWithTheSystemsReason) {
  constexpr std::int64_t kBlockSamples = TALStreamReader::kMinBlockBytes / 4;
  constexpr std::size_t kFramesAhead = 2 * kBlockSamples / 1024;
  const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned{
      runtime::NewComponent<testing_player::PlannedReadsPlayer>(nullptr)};
  planned->OutputPin().Connect(sink.Pin());
  std::vector<std::string> reports;
  planned->SetOnError(
      [&](runtime::TComponent&, const std::string& text, std::uint32_t, bool& handled) {
        reports.push_back(text);
        handled = true;
      });
  const Bytes data = RandomBytes(3 * kBlockSamples * 4, 41);
  const std::string path = PcmFile("a.wav", PlainRecord({}), data);
  planned->SetFileName(path);
  sink.Clear();
  planned->Start();
  Pump(1);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return planned->plan->Answered() == 2; }));
  ASSERT_TRUE(testing_support::MakeReadsFail(path, folder.File("")));
  Pump(static_cast<int>(kFramesAhead) - 1);
  executor.Drain();
  EXPECT_EQ(sink.FrameCount(), kFramesAhead);
  EXPECT_EQ(reports, std::vector<std::string>{});
  Pump(1);
  executor.Drain();
  EXPECT_EQ(sink.FrameCount(), kFramesAhead);
  EXPECT_EQ(reports, std::vector<std::string>{
                         Format("Can't read file : %s (Is a directory) .", path.c_str())});
  EXPECT_EQ(sink.Samples(), Bytes(data.begin(), data.begin() + kFramesAhead * 1024 * 4));
  EXPECT_EQ(planned->CurrentSample(), 2 * kBlockSamples);
  planned->Stop();
}

}  // namespace
}  // namespace vx
