#include "audio/ALWaveThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace vx {

namespace {

// Raises the calling thread to the highest priority below time-critical
// where the system allows it: round-robin real-time one step below the top
// (or as high as the process's real-time limit allows), else the lowest nice
// value the process may take. Without the right the thread keeps the normal
// priority, silently.
void RaiseToHighestBelowTimeCritical() {
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_RR) - 1;
  if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
      limit.rlim_cur < static_cast<rlim_t>(param.sched_priority)) {
    param.sched_priority = static_cast<int>(limit.rlim_cur);
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return;
  }
  if (getrlimit(RLIMIT_NICE, &limit) != 0 || limit.rlim_cur <= 20) return;
  // RLIMIT_NICE n allows a nice value of 20 − n at best.
  const int nice = std::max<int>(-20, 20 - static_cast<int>(limit.rlim_cur));
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}

}  // namespace

// ---- TALWaveThread ----

TALWaveThread::TALWaveThread(const runtime::TComponent& owner, TALWaveProcessMessage onProcess)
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
  try {
    FOnProcess(notice.uMsg, notice.hwo, notice.header);
  } catch (...) {  // reported by the handler's component already
  }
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
