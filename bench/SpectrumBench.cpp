// The spectrum component at work as in the main window: stereo 16-bit buffers
// of 1024 frames at 44.1 kHz pushed through the splitter and the transform of
// both channels (the frequency event assigned, synchronized with a
// user-interface queue drained after every buffer, channel 0's lines taken by
// a sink). "x_realtime" is how many seconds of sound one second of one core
// analyses.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/DataflowStartUp.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLOWSinkPins.h"
#include "platform/dynlib/ModuleProvider.h"
#include "platform/runtime/MainThread.h"
#include "spectrum/ALSpectrum.h"
#include "vectormath/binding/StartUp.h"

namespace {

using namespace vx;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kFrames = 1024;

IPtr<TALAudioBuffer> NoiseBuffer() {
  std::mt19937 random(31192);
  std::uniform_int_distribution<int> sample(-20000, 20000);
  std::vector<std::int16_t> samples(2 * kFrames);
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(sample(random));
  return TALAudioBuffer::CreateData(samples.data(), kRate, 16, 2, kFrames);
}

void SpectrumOfStereoBuffers(benchmark::State& state) {
  runtime::ManualMainThreadExecutor executor;
  const runtime::ComponentPtr<runtime::TLockComponent> host(
      runtime::NewComponent<runtime::TLockComponent>(nullptr));
  const runtime::ComponentPtr<TALSpectrum> spectrum(runtime::NewComponent<TALSpectrum>(nullptr));
  spectrum->SetOrder(static_cast<std::int32_t>(state.range(0)));
  double latest = 0;
  spectrum->SetOnFrequencyResult([&](TALSpectrum&, int channel, double frequency, double) {
    if (channel == 0) latest = frequency;
  });

  auto source = NewPin<TALOWAudioSourcePin>(host.get(), host->LockPtr(), nullptr, nullptr);
  source->Connect(spectrum->InputPin());
  std::int64_t lines = 0;
  auto sink = NewPin<TSLOWRealSinkPin>(
      host.get(), host->LockPtr(),
      [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation& op) {
        if (op->IsType<TOWSuppliedBufferOperation>()) ++lines;
        return TOWNotifyResult();
      });
  static_cast<TOWDispatchSourcePin&>(spectrum->OutputPins().Pins(0)).Connect(*sink);

  const TALWaveFormatExtensible format = MakeWaveFormat(kRate, 16, 2, 3);
  source->Notify(Make<TOWStartWaveOperation>(&format, false));
  const IPtr<TALAudioBuffer> buffer = NoiseBuffer();
  for (auto _ : state) {
    source->SubmitBuffer(buffer);
    executor.Drain();
  }
  benchmark::DoNotOptimize(latest);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(lines));
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kFrames) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
  source->Stop();
}
BENCHMARK(SpectrumOfStereoBuffers)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  static vx::dynlib::SystemModules modules;
  vx::binding::StartUpSteps steps;
  steps.afterNormDispatcher = vx::dataflow::RegisterDataflowTypes;
  steps.afterAudioBasicDispatcher = vx::dataflow::RegisterAudioTypes;
  vx::binding::StartVectorLibrary(modules, steps);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vx::binding::ReleaseVectorLibrary();
  return 0;
}
