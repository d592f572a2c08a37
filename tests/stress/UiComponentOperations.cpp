/*
 * Builds one weighted operation table covering the window's capture, output, noise and player, the
 * extra players, and the extra chains and channels. It runs that table from a single-shot timer on
 * the user-interface thread. Each timeout runs a batch of 1 to kMaxBatch operations, each drawn
 * from the table and run through the operation log under the thread's slot. The timer is then
 * restarted with a delay of 0 to kLongestPauseMs ms. The restart happens inside the handler, so
 * Stop ends the chain: a stopped timer schedules nothing more. The player operations are written
 * once and entered twice, under the window's names and under the extra players' names.
 */
#include "stress/UiComponentOperations.h"

#include <algorithm>

#include "app/frmMain.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioOut.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"

namespace vx::stress {

namespace {

// What is done to a player, the window's or an extra one.
struct PlayerOperation {
  // The names as logged: windowName for the window's player, extraName for an extra player picked
  // at random.
  const char* windowName;
  const char* extraName;
  // The relative weight in the table, shared by both entries made from this element.
  int weight;
  void (*run)(TALWavePlayer& player, const ScratchFiles& files, Random& random);
};

// The table's entries keep references to these elements and call them later. This works because
// the array has static storage duration.
const PlayerOperation kPlayerOperations[] = {
    {"player.open", "extra-player.open", 2,
     [](TALWavePlayer& player, const ScratchFiles& files, Random& random) {
       player.SetFileName(files.AnyName(random));
       player.Open();
     }},
    {"player.start", "extra-player.start", 3,
     [](TALWavePlayer& player, const ScratchFiles&, Random&) { player.Start(); }},
    {"player.stop", "extra-player.stop", 3,
     [](TALWavePlayer& player, const ScratchFiles&, Random&) { player.Stop(); }},
    {"player.seek", "extra-player.seek", 3,
     [](TALWavePlayer& player, const ScratchFiles&, Random& random) {
       if (Chance(random, 0.5)) {
         // SamplesCount is clamped at zero, and the target is drawn up to the count plus a tenth,
         // so seeks past the last sample are made too. For example, 1000 samples give a bound of
         // 1100.
         const std::int64_t count = std::max<std::int64_t>(player.SamplesCount(), 0);
         player.SetCurrentSample(Between<std::int64_t>(random, 0, count + count / 10));
       } else {
         const std::int64_t duration = std::max<std::int64_t>(player.DurationTime(), 0);
         player.SetCurrentTime(Between<std::int64_t>(random, 0, duration));
       }
     }},
    {"player.pause", "extra-player.pause", 2,
     [](TALWavePlayer& player, const ScratchFiles&, Random& random) {
       // Pauses or resumes at random, so a call may repeat the state the player is already in.
       player.SetPaused(Chance(random, 0.5));
     }},
    // A format the chain cannot carry is refused with the player's error,
    // which the run counts as it counts a missing file's.
    {"player.play-extreme", "extra-player.play-extreme", 2,
     [](TALWavePlayer& player, const ScratchFiles& files, Random& random) {
       player.Stop();
       player.SetFileName(files.AnyExtreme(random));
       player.Start();
     }},
    // As `cp other.wav playing.wav` does: the same file, another format.
    {"player.rewrite-playing", "extra-player.rewrite-playing", 2,
     [](TALWavePlayer& player, const ScratchFiles& files, Random& random) {
       // Does nothing on a disabled player.
       if (player.Enabled()) files.RewriteInPlace(player.FileName(), random);
     }},
};

}  // namespace

UiComponentOperations::UiComponentOperations(TfmMain& form, const SoundDevices& devices,
                                             const ScratchFiles& files, ExtraComponents& extras,
                                             OperationLog& log, OperationLog::Slot& slot,
                                             std::uint64_t seed)
    : form_(form),
      devices_(devices),
      files_(files),
      extras_(extras),
      log_(log),
      slot_(slot),
      random_(seed) {
  AddWindowOperations();
  AddPlayerOperations();
  AddExtraOperations();
  // The timer is single shot and restarted at the end of its own handler. The next delay therefore
  // starts only after a batch has run, and batches never overlap.
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    RunBatch();
    // Even a 0 ms delay goes back through the event loop, so the window's timers and queued calls
    // get their turn between batches.
    timer_.start(Between(random_, 0, kLongestPauseMs));
  });
}

void UiComponentOperations::Start() {
  timer_.start(0);
}

void UiComponentOperations::Stop() {
  timer_.stop();
}

void UiComponentOperations::RunBatch() {
  // The batch size is drawn once, say 3; then three separate operations are drawn from the table,
  // each logged under the user-interface thread's slot.
  for (int i = Between(random_, 1, kMaxBatch); i > 0; --i) table_.RunOne(random_, log_, slot_);
}

void UiComponentOperations::AddWindowOperations() {
  // These references are taken once, when the table is built, so the window's components must
  // outlive the table.
  TALAudioIn& capture = *form_.ALAudioIn1;
  TALAudioOut& output = *form_.ALAudioOut1;
  TSLRandomGen& noise = *form_.SLRandomGen1;
  table_.Add({
      {"capture.start", 3, [&capture](Random&) { capture.Start(); }},
      {"capture.stop", 3, [&capture](Random&) { capture.Stop(); }},
      {"capture.enabled", 2,
       [&capture](Random& random) { capture.SetEnabled(Chance(random, 0.5)); }},
      // As the window reopens capture on another device.
      {"capture.device", 3,
       [this, &capture](Random& random) {
         capture.Stop();
         // The device name changes between Stop and Start, so the capture restarts on the name
         // just picked.
         capture.Device().SetDeviceName(Pick(random, devices_.CaptureNames()));
         capture.Start();
       }},
      {"output.enabled", 3, [&output](Random& random) { output.SetEnabled(Chance(random, 0.5)); }},
      {"output.device", 2,
       [this, &output](Random& random) {
         output.Device().SetDeviceName(Pick(random, devices_.PlaybackNames()));
         if (output.Enabled()) {  // the next stream opens the new device
           output.SetEnabled(false);
           output.SetEnabled(true);
         }
       }},
      {"output.flush", 2, [&output](Random&) { output.Flush(); }},
      {"noise.start", 2, [&noise](Random&) { noise.Start(); }},
      {"noise.stop", 2, [&noise](Random&) { noise.Stop(); }},
  });
}

void UiComponentOperations::AddPlayerOperations() {
  for (const PlayerOperation& operation : kPlayerOperations) {
    // Each lambda captures a reference to an element of kPlayerOperations, whose elements live for
    // the whole program.
    table_.Add({operation.windowName, operation.weight, [this, &operation](Random& random) {
                  operation.run(*form_.ALWavePlayer1, files_, random);
                }});
    table_.Add({operation.extraName, operation.weight, [this, &operation](Random& random) {
                  // WithPlayer is handed the same generator, so one random sequence drives both
                  // the choice of extra player and the operation's own choices.
                  extras_.WithPlayer(random, [&](TALWavePlayer& player) {
                    operation.run(player, files_, random);
                  });
                }});
  }
}

void UiComponentOperations::AddExtraOperations() {
  using Chain = ExtraComponents::Chain;
  // Creating, unlinking and freeing weigh 1, against 2 for the rest of this group.
  table_.Add({
      {"channel.add", 2, [this](Random&) { extras_.AddChannel(); }},
      {"channel.delete", 2, [this](Random& random) { extras_.DeleteChannel(random); }},
      {"extra.create-noise", 1, [this](Random& random) { extras_.CreateNoise(random); }},
      {"extra.create-player", 1, [this](Random& random) { extras_.CreatePlayer(random); }},
      {"extra.link", 2, [this](Random& random) { extras_.Link(random); }},
      {"extra.unlink", 1, [this](Random& random) { extras_.Unlink(random); }},
      {"extra.start", 2,
       [this](Random& random) { extras_.WithChain(random, [](Chain& c) { c.Start(); }); }},
      {"extra.stop", 2,
       [this](Random& random) { extras_.WithChain(random, [](Chain& c) { c.Stop(); }); }},
      {"extra.free", 1, [this](Random& random) { extras_.FreeChain(random); }},
  });
}

}  // namespace vx::stress
