// Opening WAV files on the user-interface thread: a 16 MB file of two million
// empty chunks before its data (as some tools pad their files) against a 16 MB
// file of plain PCM data, both written once to a scratch folder. The open
// walks the chunks, reads the format record and finds the data; the first
// frame is read as the player's first tick does.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/wavefile/AviFile.h"
#include "support/WaveFileWriter.h"

namespace {

using vx::testing_support::Bytes;

constexpr std::size_t kFileBytes = 16u << 20;

const vx::testing_support::ScratchFolder& Folder() {
  static const vx::testing_support::ScratchFolder folder;
  return folder;
}

const std::string& ManyChunks() {
  static const std::string path = Folder().Write(
      "chunks.wav", vx::testing_support::ManyChunkFile(vx::testing_support::PlainRecord({}),
                                                       Bytes(4096, 0), kFileBytes));
  return path;
}

const std::string& PlainData() {
  static const std::string path =
      Folder().Write("plain.wav", vx::testing_support::RiffWriter()
                                      .Chunk("fmt ", vx::testing_support::PlainRecord({}))
                                      .Chunk("data", Bytes(kFileBytes, 0))
                                      .File());
  return path;
}

void OpenAndReadAFrame(benchmark::State& state, const std::string& path) {
  std::uint8_t frame[1024 * 4];
  for (auto _ : state) {
    vx::IPtr<vx::wavefile::IAviFile> file;
    vx::IPtr<vx::wavefile::IAviStream> stream;
    if (vx::wavefile::AviFileOpen(path, file) != vx::wavefile::kOk ||
        file->GetStream(vx::wavefile::TStreamKind::kAudio, 0, stream) != vx::wavefile::kOk) {
      state.SkipWithError("the file does not open");
      return;
    }
    benchmark::DoNotOptimize(stream->Read(0, 1024, frame, sizeof frame).samples);
  }
}

void ManyChunkFile(benchmark::State& state) {
  OpenAndReadAFrame(state, ManyChunks());
}

void PlainDataFile(benchmark::State& state) {
  OpenAndReadAFrame(state, PlainData());
}

}  // namespace

// Interleaved, so that both see the same machine state.
BENCHMARK(ManyChunkFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainDataFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ManyChunkFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(PlainDataFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
