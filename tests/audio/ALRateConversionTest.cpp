// What a file at another rate than the mixer's brings into the mixer's output:
// its tone and nothing else. A file is played into the main window's mixer on
// the manual clocks and the mixer's output is taken as it leaves; FFTW's
// Hann-windowed spectrum of one second of it must hold the tone in its bin and
// nothing within 80 dB of it elsewhere. A file at the mixer's own rate leaves
// the mixer bit for bit as it is stored, from the mixer's first sample on.

#include <fftw3.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTesting.h"
#include "PlayerTesting.h"
#include "audio/ALWavePlayer.h"
#include "support/WaveFileWriter.h"

namespace vx {
namespace {

constexpr std::size_t kWindow = 44100;  // one second at the mixer's rate: 1 Hz bins
constexpr std::size_t kPass = 1024;     // the mixer's output per pass

// The samples the mixer takes from an input of `rate` Hz each pass.
std::int64_t NeededPerPass(std::uint32_t rate) {
  return std::llround(1024.0 * rate / 44100);
}

class RateConversion : public testing::Test {
 protected:
  RateConversion() {
    mixer->OutputPin().Connect(output.Pin());
    player->OutputPin().Connect(input.InputPin());
  }
  ~RateConversion() override {
    player->Stop();
    executor.Drain();
  }

  // Plays `path` until the mixer has passed on `samples` per channel; the
  // first of its two channels as it left the mixer, in samples of the
  // mixer's width (Sample).
  template <class Sample = std::int16_t>
  std::vector<Sample> PlayedChannel0(const std::string& path, std::size_t samples) {
    player->SetFileName(path);
    player->Start();
    const std::size_t frames = samples / kPass + 1;
    for (int ms = 0; ms < 20000 && output.FrameCount() < frames; ++ms) {
      testing_engine::RunClocks(timer, executor, 1);
    }
    const testing_support::Bytes bytes = output.Samples();
    std::vector<Sample> channel0;
    for (std::size_t at = 0; at + 2 * sizeof(Sample) <= bytes.size(); at += 2 * sizeof(Sample)) {
      Sample sample;
      std::memcpy(&sample, &bytes[at], sizeof sample);
      channel0.push_back(sample);
    }
    return channel0;
  }

  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::ScratchFolder folder;
  testing_player::AudioSink output;
  runtime::ComponentPtr<TALAudioMixer> mixer = testing_engine::MainMixer();
  TALAudioMixerChannelItem& input = mixer->AddChannel();
  runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
};

// The power spectrum (in dB) of `samples` under a Hann window, by FFTW.
std::vector<double> HannSpectrumDb(const std::vector<std::int16_t>& samples) {
  const std::size_t n = samples.size();
  std::vector<double> in(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                             static_cast<double>(n));
    in[i] = samples[i] * hann;
  }
  std::vector<fftw_complex> out(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in.data(), out.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<double> db(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    db[k] = 10 * std::log10(out[k][0] * out[k][0] + out[k][1] * out[k][1] + 1e-30);
  }
  return db;
}

TEST_F(RateConversion, AToneAtAnyRateLeavesTheMixerAloneInItsBin) {
  testing_engine::Watchdog watchdog("the rate conversion test", std::chrono::seconds(300));
  struct Case {
    std::uint32_t rate;
    int bin;  // where the tone lands in the mixer's output (Hz at 44100)
  };
  // The common rates of recordings, up and down, and the ends of what plays.
  const Case cases[] = {{1000, 300},   {8000, 1000},    {22050, 5000}, {48000, 1000},
                        {48000, 5000}, {96000, 1000},   {96000, 5000}, {192000, 5000},
                        {44100, 5000}, {10240000, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, bin " << c.bin);
    // The mixer plays `needed` samples of the file as 1024 of its own, so the
    // file's tone lands in bin `bin` exactly at this frequency.
    const double tone = c.bin * static_cast<double>(c.rate) * kPass /
                        (44100.0 * static_cast<double>(NeededPerPass(c.rate)));
    // After the converter's delay and the player's start; long enough for both.
    constexpr std::size_t kSkip = 16 * kPass;
    const long long fileSamples =
        (kSkip + kWindow) / kPass * NeededPerPass(c.rate) + 8 * NeededPerPass(c.rate);
    const std::string path = testing_engine::SoxTone(
        folder, "tone" + std::to_string(c.rate) + "-" + std::to_string(c.bin) + ".wav", c.rate, 1,
        16, fileSamples, tone);
    const std::vector<std::int16_t> played = PlayedChannel0(path, kSkip + kWindow);
    ASSERT_GE(played.size(), kSkip + kWindow);
    const std::vector<double> db =
        HannSpectrumDb({played.begin() + kSkip, played.begin() + kSkip + kWindow});
    const auto peak = std::max_element(db.begin(), db.end());
    EXPECT_EQ(peak - db.begin(), c.bin);
    double strongestOther = -1e300;
    std::size_t strongestAt = 0;
    for (std::size_t k = 0; k < db.size(); ++k) {
      // A Hann window spreads a tone into the bins beside its own.
      if (k + 1 >= static_cast<std::size_t>(c.bin) && k <= static_cast<std::size_t>(c.bin) + 1) {
        continue;
      }
      if (db[k] > strongestOther) {
        strongestOther = db[k];
        strongestAt = k;
      }
    }
    EXPECT_LE(strongestOther - *peak, -80) << "at " << strongestAt << " Hz";
    player->Stop();
    executor.Drain();
    output.Clear();
  }
}

// Channel 0 of the file at `path`, as libsndfile reads it, in Sample.
template <class Sample>
std::vector<Sample> StoredChannel0(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  std::vector<Sample> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_count_t got = 0;
  if constexpr (sizeof(Sample) == 2) {
    got = sf_readf_short(file, frames.data(), info.frames);
  } else {
    got = sf_readf_int(file, frames.data(), info.frames);
  }
  sf_close(file);
  std::vector<Sample> channel0;
  for (sf_count_t i = 0; i < got; ++i) {
    channel0.push_back(frames[static_cast<std::size_t>(i * info.channels)]);
  }
  return channel0;
}

struct FileShape {
  std::uint32_t channels;
  int bits;
};

void PrintTo(const FileShape& shape, std::ostream* out) {
  *out << shape.channels << " channels of " << shape.bits << " bits";
}

// A file at the mixer's rate, in the mixer's sample width, is its only input:
// its first sample is the first the mixer sends, and every sample follows in
// place, not delayed by a single one, not changed by a bit: mono (copied into
// every channel) or stereo (copied as it is), at 16 bits or at 32 (more than
// a float holds).
class RateConversionAtTheMixersRate : public RateConversion,
                                      public testing::WithParamInterface<FileShape> {
 protected:
  template <class Sample>
  void ExpectBitForBit() {
    const std::string path = testing_engine::SoxTone(folder, "same.wav", 44100, GetParam().channels,
                                                     GetParam().bits, 44100, 1234.5);
    const std::vector<Sample> stored = StoredChannel0<Sample>(path);
    const std::vector<Sample> played = PlayedChannel0<Sample>(path, 40 * kPass);
    ASSERT_GE(played.size(), 40 * kPass);
    const std::size_t compared = std::min(stored.size(), played.size());
    const auto differs = std::mismatch(
        stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(compared), played.begin());
    EXPECT_EQ(differs.first - stored.begin(), static_cast<std::ptrdiff_t>(compared))
        << "first differing sample";
  }
};

TEST_P(RateConversionAtTheMixersRate, AFileLeavesItBitForBitWithoutDelay) {
  testing_engine::Watchdog watchdog("the bit-exact test", std::chrono::seconds(120));
  mixer->AudioFormat().SetBits(static_cast<std::uint32_t>(GetParam().bits));
  if (GetParam().bits == 16) {
    ExpectBitForBit<std::int16_t>();
  } else {
    ExpectBitForBit<std::int32_t>();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RateConversionAtTheMixersRate,
                         testing::Values(FileShape{1, 16}, FileShape{2, 16}, FileShape{1, 32},
                                         FileShape{2, 32}),
                         [](const testing::TestParamInfo<FileShape>& info) {
                           return std::string(info.param.channels == 1 ? "Mono" : "Stereo") +
                                  std::to_string(info.param.bits);
                         });

}  // namespace
}  // namespace vx
