#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "imageresize/ResizeEntries.h"
#include "imageresize/TestPicture.h"

namespace vx::vm {
namespace {

using Picture = test::TestPicture<std::uint8_t>;

// The routines keep no state: threads resizing one source at once, each with
// its own kind, get what one thread alone gets (the first Lanczos call also
// builds its table while the others run).
TEST(ResizeEntriesThreads, ConcurrentResizesAgreeWithOneThread) {
  Picture source(23, 17, 4);
  source.Fill([](int r, int c, int k) { return static_cast<std::uint8_t>(r * 37 + c * 11 + k); });
  const std::int32_t kinds[] = {kResizeLanczos, kResizeCubic,       kResizeLinear,
                                kResizeNearest, kResizeSuperSample, kResizeLanczos};
  auto resize = [&](std::int32_t kind, Picture& destination) {
    const double factor = kind == kResizeSuperSample ? 0.6 : 1.7;
    return ippiResizeCenter_8u_C4R(source.First(), source.Size(), source.Step(), source.Whole(),
                                   destination.First(), destination.Step(), destination.Size(),
                                   factor, factor, 11.5, 8.5, kind);
  };
  std::vector<Picture> results(std::size(kinds), Picture(40, 30, 4));
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < std::size(kinds); ++t)
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 20; ++repeat) EXPECT_EQ(resize(kinds[t], results[t]), kStsOk);
    });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < std::size(kinds); ++t) {
    Picture alone(40, 30, 4);
    ASSERT_EQ(resize(kinds[t], alone), kStsOk);
    EXPECT_EQ(results[t].Memory(), alone.Memory()) << kinds[t];
  }
}

}  // namespace
}  // namespace vx::vm
