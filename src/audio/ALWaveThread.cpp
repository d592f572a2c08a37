#include "audio/ALWaveThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace vx {

namespace {

// Raises the calling thread to the highest priority below time-critical
// within the normal scheduling class, as such a priority is in a normal
// process: the lowest nice value the process may take (-20 with the right to
// raise priorities, else as low as RLIMIT_NICE allows). A real-time class
// would rank the wave thread's bookkeeping above the kernel's interrupt
// threads, and waking a real-time thread costs every buffer a cross-processor
// reschedule. Without the right the thread keeps the normal priority,
// silently.
void RaiseToHighestBelowTimeCritical() {
  const auto thread = static_cast<id_t>(gettid());
  if (setpriority(PRIO_PROCESS, thread, -20) == 0) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur <= 20) return;
  // RLIMIT_NICE n allows a nice value of 20 - n at best.
  const int nice = std::max<int>(-20, 20 - static_cast<int>(limit.rlim_cur));
  setpriority(PRIO_PROCESS, thread, nice);
}

}  // namespace

// ---- TALWaveThread ----

TALWaveThread::TALWaveThread(runtime::TComponent& owner, TALWaveProcessMessage onProcess)
    : TBasicThread(owner, "TALWaveThread"),
      FOnProcess(std::move(onProcess)),
      FSemaphore(runtime::CreateSemaphore(0, kMaxPendingWakeUps)),
      FSection(runtime::CreateCriticalSection()) {
  SetPriority(runtime::TThreadPriority::tpHighest);
}

TALWaveThread::~TALWaveThread() {
  ClearRecords();
}

void TALWaveThread::PushRecord(std::uint32_t uMsg, wave::WaveHandle hwo, wave::WaveHeader* header) {
  if (Terminated()) return;
  {
    const runtime::CriticalSectionGuard guard(*FSection);
    try {
      FNotices.push_back({uMsg, hwo, header});
    } catch (const std::bad_alloc&) {
      return;  // dropped: nothing else may be done on the device's thread
    }
  }
  // Woken inside the section, the thread would at once wait for it.
  FSemaphore->Increment();
}

void TALWaveThread::ClearRecords() {
  const runtime::CriticalSectionGuard guard(*FSection);
  FNotices.clear();
}

void TALWaveThread::Terminate() {
  TBasicThread::Terminate();
  FSemaphore->Increment();
  WaitFor();
  ClearRecords();
}

void TALWaveThread::RunStep() {
  if (!FPriorityApplied) {
    RaiseToHighestBelowTimeCritical();
    FPriorityApplied = true;
  }
  FSemaphore->Decrement(runtime::kInfinite);
  if (Terminated()) return;
  Notice notice;
  {
    const runtime::CriticalSectionGuard guard(*FSection);
    if (FNotices.empty() || Terminated()) return;
    notice = FNotices.front();
    FNotices.pop_front();
  }
  RunReported([&] { FOnProcess(notice.uMsg, notice.hwo, notice.header); });
}

void WaveThreadCallback(wave::WaveHandle device, std::uint32_t message, std::uintptr_t instance,
                        std::uintptr_t param1, std::uintptr_t) {
  if (instance == 0) return;
  reinterpret_cast<TALWaveThread*>(instance)->PushRecord(
      message, device, reinterpret_cast<wave::WaveHeader*>(param1));
}

// ---- TALAudioParams ----

TALWaveBuffer& TALAudioParams::Add(std::unique_ptr<TALWaveBuffer> buffer) {
  const runtime::LockSection section = Lock();
  FBufferList.push_back(std::move(buffer));
  return *FBufferList.back();
}

TALAudioParams::BufferList::iterator TALAudioParams::Locate(wave::WaveHandle device,
                                                            const wave::WaveHeader* header) {
  return std::find_if(FBufferList.begin(), FBufferList.end(), [&](const auto& buffer) {
    return buffer->device == device && &buffer->header == header;
  });
}

TALWaveBuffer* TALAudioParams::Find(wave::WaveHandle device, const wave::WaveHeader* header) {
  const runtime::LockSection section = Lock();
  const auto found = Locate(device, header);
  return found != FBufferList.end() ? found->get() : nullptr;
}

std::unique_ptr<TALWaveBuffer> TALAudioParams::Take(wave::WaveHandle device,
                                                    const wave::WaveHeader* header) {
  const runtime::LockSection section = Lock();
  const auto found = Locate(device, header);
  if (found == FBufferList.end()) return nullptr;
  std::unique_ptr<TALWaveBuffer> buffer = std::move(*found);
  FBufferList.erase(found);
  return buffer;
}

std::vector<std::unique_ptr<TALWaveBuffer>> TALAudioParams::TakeAll() {
  const runtime::LockSection section = Lock();
  return std::exchange(FBufferList, {});
}

std::size_t TALAudioParams::Count() {
  const runtime::LockSection section = Lock();
  return FBufferList.size();
}

}  // namespace vx
