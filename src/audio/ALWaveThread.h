#pragma once
// What both device components share with their wave devices: the notice
// thread that does a device's work, the buffers handed to a device, and the
// small state the component's threads and the notice thread consult together.
//
// A wave device calls its callback on a thread where almost nothing may be
// done, so the callback (WaveThreadCallback) only queues the notice and wakes
// the component's TALWaveThread, which hands each notice, in arrival order,
// to the component's handler.
//
// Lock order of the device components: the component lock, then the
// parameters' lock (TALAudioParams::Lock), then the wave thread's section
// (TALWaveThread::Lock).

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "dataflow/ALAudioBuffer.h"
#include "platform/runtime/BasicThread.h"
#include "platform/runtime/Lock.h"
#include "platform/runtime/SyncObjects.h"
#include "platform/wave/WaveTypes.h"

namespace vx {

// The handler of one notice: (message, device, the header it refers to).
using TALWaveProcessMessage =
    std::function<void(std::uint32_t uMsg, wave::WaveHandle hwo, wave::WaveHeader* header)>;

class TALWaveThread final : public runtime::TBasicThread {
 public:
  static constexpr std::int32_t kMaxPendingWakeUps = 2000;

  // Named "<owner>.TALWaveThread"; priority tpHighest, applied by the thread
  // itself where the system allows it (the lowest nice value the process may
  // take, in the normal scheduling class), otherwise normal.
  // Create it with Make: it starts waiting at once.
  TALWaveThread(runtime::TComponent& owner, TALWaveProcessMessage onProcess);
  // Frees the notices still pending, unhandled.
  ~TALWaveThread() override;

  // On the device's callback thread: queues the notice and wakes the thread.
  // Nothing once terminated, nor when the notice cannot be stored. Beyond
  // kMaxPendingWakeUps pending wake-ups the notice waits for a later one.
  void PushRecord(std::uint32_t uMsg, wave::WaveHandle hwo, wave::WaveHeader* header);
  // Drops every pending notice unhandled.
  void ClearRecords();
  // The section guarding the notices; re-entrant.
  void Lock() { FSection->Enter(); }
  void Unlock() { FSection->Leave(); }
  // Terminates, wakes the loop and waits until the thread has ended (at once
  // on the thread itself); pending notices are dropped unhandled.
  void Terminate() override;

 protected:
  // Waits for one wake-up and handles at most one notice, outside the section.
  // Each notice is one step of the thread: a handler's exception is reported
  // through the owner's failure path (BasicThread.h) and the device's later
  // notices are still handled.
  void RunStep() override;

 private:
  struct Notice {
    std::uint32_t uMsg;
    wave::WaveHandle hwo;
    wave::WaveHeader* header;
  };

  const TALWaveProcessMessage FOnProcess;
  const IPtr<runtime::ISemaphore> FSemaphore;
  const IPtr<runtime::ICriticalSection> FSection;
  std::deque<Notice> FNotices;    // under FSection; oldest first
  bool FPriorityApplied = false;  // on the thread itself
};

using IALWaveThread = TALWaveThread;

// The callback of a device opened with a wave thread as its instance: queues
// (message, device, header) there. An instance of 0 (a trial open) is ignored.
void WaveThreadCallback(wave::WaveHandle device, std::uint32_t message, std::uintptr_t instance,
                        std::uintptr_t param1, std::uintptr_t param2);

// One buffer handed to a device: its header, whose memory is the samples of
// `data` (kept alive by this object while the device holds them).
struct TALWaveBuffer {
  wave::WaveHandle device = 0;  // the device it was handed to
  wave::WaveHeader header;      // dwUser: this object
  IPtr<TALAudioBuffer> data;
};

// The shared state of one device component.
class TALAudioParams final : public TInterfacedObject {
 public:
  // Read and written without the lock; hold it when they must agree with the list.
  bool GetIsOpen() const { return FIsOpen.load(); }
  void SetIsOpen(bool value) { FIsOpen.store(value); }
  bool GetIsPump() const { return FIsPump.load(); }
  void SetIsPump(bool value) { FIsPump.store(value); }

  // The parameters' lock: re-entrant and exclusive. `second` is the caller's
  // other lock (its component lock), given up after the 20th failed try, so
  // that a component thread waiting here cannot deadlock with a notice
  // handler that holds this lock while its delivery needs the component.
  runtime::LockSection Lock(runtime::IBasicLock* second = nullptr) {
    return FSection->WriteLock(second);
  }

  // The following hold the lock themselves (it is re-entrant).
  // Appends `buffer` to the list and answers it.
  TALWaveBuffer& Add(std::unique_ptr<TALWaveBuffer> buffer);
  // The listed buffer handed to `device` whose header is at `header`; null when
  // there is none (a late notice of a buffer freed meanwhile).
  TALWaveBuffer* Find(wave::WaveHandle device, const wave::WaveHeader* header);
  // The same, removed from the list.
  std::unique_ptr<TALWaveBuffer> Take(wave::WaveHandle device, const wave::WaveHeader* header);
  // Every listed buffer, in list order; the list is left empty.
  std::vector<std::unique_ptr<TALWaveBuffer>> TakeAll();
  std::size_t Count();

 private:
  using BufferList = std::vector<std::unique_ptr<TALWaveBuffer>>;

  // Under the lock.
  BufferList::iterator Locate(wave::WaveHandle device, const wave::WaveHeader* header);

  std::atomic<bool> FIsOpen{false};
  std::atomic<bool> FIsPump{false};
  // The buffers handed to the device, in the order they were handed.
  BufferList FBufferList;
  const IPtr<runtime::TLock> FSection = runtime::CreateLock();
};

using IALAudioParams = TALAudioParams;

}  // namespace vx
