// The threaded filter: buffers processed in the sender's thread or on a worker
// made at the stream start, starts and stops forwarded after the filter acted
// on them, the worker's queue full in both modes, senders that wait for room
// holding no lock the worker needs, and a stop that releases every waiting
// sender.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "PinTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLRealBufferList.h"
#include "dataflow/SLStreamOperations.h"
#include "dataflow/SLThreadedFilter.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Persistent.h"
#include "support/HeldStop.h"
#include "support/RecordedDiagnostics.h"
#include "support/WaitUntil.h"

namespace vx::testing_pins {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);

// Counts events that threads report and lets a test wait for a number of them.
class Counter {
 public:
  void Add() {
    {
      const std::lock_guard guard(mutex_);
      ++count_;
    }
    changed_.notify_all();
  }
  // Whether `count` were reported within the patience.
  bool WaitFor(int count) {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, kPatience, [&] { return count_ >= count; });
  }
  int Count() {
    const std::lock_guard guard(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

// Holds the threads that reach it until it is opened.
class Gate {
 public:
  void Pass() {
    std::unique_lock guard(mutex_);
    opened_.wait(guard, [this] { return open_; });
  }
  void Open() {
    {
      const std::lock_guard guard(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Records the first item of every buffer it processes and the thread it ran
// on; with `holdWorker` set, the worker waits there before it takes the output
// lock (so it is busy without holding a lock).
class RecordingFilter final : public TSLBasicThreadedFilter {
 public:
  struct Processed {
    double item;
    std::thread::id thread;
  };

  explicit RecordingFilter(runtime::TComponent* owner)
      : TSLBasicThreadedFilter(owner),
        input(NewPin<TSLOWSinkPin>(this, LockPtr(), InputHandler())),
        output(NewPin<TSLOWRealSourcePin>(this, LockPtr(), nullptr, nullptr)) {}

  using TSLBasicThreadedFilter::FilterThread;
  using TSLBasicThreadedFilter::IsRunning;

  std::vector<Processed> ProcessedSoFar() {
    const std::lock_guard guard(mutex_);
    return processed_;
  }
  std::vector<double> Items() {
    std::vector<double> items;
    for (const Processed& p : ProcessedSoFar()) items.push_back(p.item);
    return items;
  }

  PinPtr<TSLOWSinkPin> input;
  PinPtr<TSLOWRealSourcePin> output;
  Gate* holdWorker = nullptr;
  Counter workerArrivals;  // operations the worker began with
  Counter processedCount;
  double failOn = std::numeric_limits<double>::quiet_NaN();  // HandleData throws for this item
  std::atomic<bool> ready{true};                             // what IsReadyToProcess answers

 protected:
  bool IsReadyToProcess() override { return ready; }
  void ProcessUnderLock(const IOWNotifyOperation& operation) override {
    workerArrivals.Add();
    if (holdWorker != nullptr) holdWorker->Pass();
    TSLBasicThreadedFilter::ProcessUnderLock(operation);
  }
  TOWNotifyResult HandleData(const IPtr<ISLDataBuffer>& data) override {
    const double item = TSLRealBuffer::CreateUniversal(data->GetDataIntf())->GetItem(0);
    if (item == failOn) throw std::runtime_error("failed on purpose");
    {
      const std::lock_guard guard(mutex_);
      processed_.push_back({item, std::this_thread::get_id()});
    }
    processedCount.Add();
    return {};
  }
  TOWDispatchSourcePin* ForwardingPin() override { return output.get(); }

 private:
  std::mutex mutex_;
  std::vector<Processed> processed_;
};

class ThreadedFilter : public testing::Test {
 protected:
  void SetUp() override {
    source->Connect(*filter->input);
    filter->output->Connect(*sink);
  }

  void Start() { source->Notify(Make<TOWStartSampleRateOperation>(100)); }
  // Starts "ALSpectrum1" with a worker whose processing of `item` throws.
  void StartWorkerFailingOn(double item) {
    filter->SetName("ALSpectrum1");
    filter->Threading().SetEnabled(true);
    filter->failOn = item;
    Start();
  }
  void Submit(double item) { source->SubmitBuffer(TSLRealBuffer::CreateValue(item, 1)); }
  // Starts the filter with a worker whose first operation waits at `gate`, and
  // fills its queue of `size` behind that one.
  void FillQueueBehindBusyWorker(Gate& gate, std::uint32_t size, TSLQueueFullMode mode) {
    filter->Threading().SetEnabled(true);
    filter->Threading().Queue().SetSize(size);
    filter->Threading().Queue().SetFullMode(mode);
    filter->Threading().SetOnQueueFull([this](const ISLFilterThread* sender) {
      EXPECT_EQ(sender, worker.Get());
      ++queueFullCalls;
    });
    filter->holdWorker = &gate;
    Start();
    worker = filter->FilterThread();
    Submit(0);
    ASSERT_TRUE(filter->workerArrivals.WaitFor(1));
    for (std::uint32_t i = 1; i <= size; ++i) Submit(i);
  }
  std::vector<std::string> DownstreamNames() { return downstream.Names(); }

  runtime::ManualMainThreadExecutor mainThread;  // the test's thread is the user-interface thread
  int queueFullCalls = 0;                        // on the user-interface thread
  IPtr<ISLFilterThread> worker;                  // made by FillQueueBehindBusyWorker
  ComponentPtr producer = NewPinOwner();
  ComponentPtr consumer = NewPinOwner();
  runtime::ComponentPtr<RecordingFilter> filter{runtime::NewComponent<RecordingFilter>(nullptr)};
  PinPtr<TSLOWRealSourcePin> source =
      NewPin<TSLOWRealSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr);
  PinRecorder downstream;
  PinPtr<TSLOWRealSinkPin> sink =
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
};

TEST_F(ThreadedFilter, WithoutThreadingProcessesInTheSendersThreadBeforeNotifyReturns) {
  Start();
  const IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateValue(7, 2);
  source->SubmitBuffer(buffer);
  const auto processed = filter->ProcessedSoFar();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_EQ(processed[0].item, 7);
  EXPECT_EQ(processed[0].thread, std::this_thread::get_id());
  source->Stop();
  // Starts and stops go on; buffers do not.
  EXPECT_EQ(DownstreamNames(),
            (std::vector<std::string>{"TOWStartSampleRateOperation", "TOWStopOperation"}));
}

TEST_F(ThreadedFilter, AWorkerMadeAtTheStartProcessesInOrderUntilTheStop) {
  filter->Threading().SetEnabled(true);
  Submit(-1);  // not running yet: processed at once
  Start();
  for (double item : {1, 2, 3}) Submit(item);
  ASSERT_TRUE(filter->processedCount.WaitFor(4));
  const auto processed = filter->ProcessedSoFar();
  EXPECT_EQ(filter->Items(), (std::vector<double>{-1, 1, 2, 3}));
  EXPECT_EQ(processed[0].thread, std::this_thread::get_id());
  EXPECT_NE(processed[1].thread, std::this_thread::get_id());
  EXPECT_EQ(processed[3].thread, processed[1].thread);

  // The stop ends the worker: until the next start the filter works inline.
  source->Stop();
  Submit(4);
  EXPECT_EQ(filter->ProcessedSoFar().back().thread, std::this_thread::get_id());
  Start();
  Submit(5);
  ASSERT_TRUE(filter->processedCount.WaitFor(6));
  EXPECT_NE(filter->ProcessedSoFar().back().thread, std::this_thread::get_id());
  EXPECT_EQ(DownstreamNames(),
            (std::vector<std::string>{"TOWStartSampleRateOperation", "TOWStopOperation",
                                      "TOWStartSampleRateOperation"}));
}

TEST_F(ThreadedFilter, EnabledTakesEffectAtTheNextStart) {
  Start();
  filter->Threading().SetEnabled(true);
  Submit(1);
  EXPECT_EQ(filter->ProcessedSoFar().at(0).thread, std::this_thread::get_id());
}

TEST_F(ThreadedFilter, AFullQueueBlocksTheSenderUntilTheWorkerMadeRoom) {
  Gate gate;
  FillQueueBehindBusyWorker(gate, 15, TSLQueueFullMode::fmBlock);
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    Submit(16);
    returned = true;
  });
  // The sender waits for room; the user-interface thread hears of the full queue.
  while (!mainThread.Drain()) std::this_thread::yield();
  EXPECT_EQ(queueFullCalls, 1);
  EXPECT_FALSE(returned);
  EXPECT_EQ(filter->processedCount.Count(), 0);

  // The waiting sender holds no lock that the worker needs.
  gate.Open();
  sender.join();
  ASSERT_TRUE(filter->processedCount.WaitFor(17));
  std::vector<double> all;
  for (int i = 0; i <= 16; ++i) all.push_back(i);
  EXPECT_EQ(filter->Items(), all);
}

TEST_F(ThreadedFilter, AFullQueueInDropModeDropsTheOperation) {
  Gate gate;
  FillQueueBehindBusyWorker(gate, 2, TSLQueueFullMode::fmDropData);
  Submit(3);                     // returns at once
  EXPECT_EQ(queueFullCalls, 1);  // on the user-interface thread: at once
  gate.Open();
  ASSERT_TRUE(filter->processedCount.WaitFor(3));
  source->Stop();
  EXPECT_EQ(filter->Items(), (std::vector<double>{0, 1, 2}));
}

TEST_F(ThreadedFilter, AStopReleasesEverySenderThatWaitsForRoom) {
  Gate gate;
  FillQueueBehindBusyWorker(gate, 1, TSLQueueFullMode::fmBlock);
  Counter returned;
  std::vector<std::thread> senders;
  for (int i = 0; i < 3; ++i) {
    senders.emplace_back([&, i] {
      Submit(10 + i);
      returned.Add();
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (queueFullCalls < 3 && std::chrono::steady_clock::now() < deadline) {
    mainThread.Drain();
    std::this_thread::yield();
  }
  EXPECT_GE(queueFullCalls, 3);
  std::thread stopper([&] { source->Stop(); });
  EXPECT_TRUE(returned.WaitFor(3));
  gate.Open();  // the worker may end now
  stopper.join();
  for (std::thread& sender : senders) sender.join();
  // The operation the worker began with gave up on the pending stop; the
  // queued ones were dropped with the worker.
  EXPECT_TRUE(filter->Items().empty());
  EXPECT_EQ(DownstreamNames().back(), "TOWStopOperation");
}

// Each failure is written; the filter, which has no OnError, raises the
// first on the user-interface thread (the window's report), once.
TEST_F(ThreadedFilter, AFailingBufferOrAnObjectThatIsNoBufferIsReportedAndTheWorkerGoesOn) {
  testing_support::RecordedDiagnostics diagnostics;
  StartWorkerFailingOn(2);
  Submit(1);
  Submit(2);
  source->SubmitBuffer(Make<TSLRealBufferList>());
  source->SubmitBuffer(nullptr);
  Submit(3);
  ASSERT_TRUE(filter->processedCount.WaitFor(2));
  EXPECT_EQ(filter->Items(), (std::vector<double>{1, 3}));
  EXPECT_EQ(diagnostics.Take(),
            (std::vector<std::string>{
                "ALSpectrum1.TSLFilterThread failed a step and goes on: failed on purpose",
                "ALSpectrum1.TSLFilterThread failed a step and goes on: EIntfCastError: "
                "Interface not supported"}));
  EXPECT_THROW(mainThread.Drain(), std::runtime_error);
  EXPECT_EQ(mainThread.FailuresReported(), 1);
}

// Ten failures among the last twenty steps ask for the stop, which the filter makes on the
// user-interface thread and then reports: it no longer runs, and its worker is gone.
TEST_F(ThreadedFilter, BuffersThatFailOnAndOnStopTheStreamWhichSaysSo) {
  testing_support::RecordedDiagnostics diagnostics;
  StartWorkerFailingOn(7);
  for (int i = 0; i < runtime::TBasicThread::kFailedStepsToStop; ++i) Submit(7);
  std::vector<std::string> lines;
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    for (std::string& line : diagnostics.Take()) lines.push_back(std::move(line));
    return lines.size() == 10;
  }));
  EXPECT_EQ(lines.back(),
            "ALSpectrum1.TSLFilterThread failed 10 of its last 10 steps: ALSpectrum1 stops");
  EXPECT_TRUE(filter->IsRunning());  // until the user-interface thread stops it
  try {
    mainThread.Drain();
    ADD_FAILURE() << "no report";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "ALSpectrum1 stopped: ALSpectrum1.TSLFilterThread failed 10 of its last 10 steps "
                 "(failed on purpose)");
  }
  EXPECT_FALSE(filter->IsRunning());
  EXPECT_FALSE(filter->FilterThread());
}

TEST_F(ThreadedFilter, APendingStopMakesTheFilterSkipBuffers) {
  Start();
  {
    const testing_support::HeldStop stop(filter->Lock());
    Submit(1);
  }
  Submit(2);
  EXPECT_EQ(filter->Items(), (std::vector<double>{2}));
}

TEST_F(ThreadedFilter, ABufferIsSkippedWhileTheFilterIsNotReady) {
  Start();
  filter->ready = false;
  Submit(1);
  filter->ready = true;
  Submit(2);
  EXPECT_EQ(filter->Items(), (std::vector<double>{2}));
}

TEST_F(ThreadedFilter, FlushQueueDropsWhatTheWorkerHasNotBegun) {
  Gate gate;
  FillQueueBehindBusyWorker(gate, 3, TSLQueueFullMode::fmBlock);
  filter->FlushQueue();
  gate.Open();
  Submit(4);
  ASSERT_TRUE(filter->processedCount.WaitFor(2));
  EXPECT_EQ(filter->Items(), (std::vector<double>{0, 4}));
}

TEST_F(ThreadedFilter, TheWorkerTakesThePriorityAndFollowsItsChanges) {
  EXPECT_FALSE(filter->FilterThread());
  filter->Threading().SetEnabled(true);
  filter->Threading().SetPriority(runtime::TThreadPriority::tpLower);
  Start();
  const IPtr<ISLFilterThread> worker = filter->FilterThread();
  ASSERT_TRUE(worker);
  EXPECT_EQ(worker->Priority(), runtime::TThreadPriority::tpLower);
  filter->Threading().SetPriority(runtime::TThreadPriority::tpHighest);
  EXPECT_EQ(worker->Priority(), runtime::TThreadPriority::tpHighest);
  EXPECT_TRUE(worker->Name().ends_with(".TSLFilterThread")) << worker->Name();

  // A component can wait until the worker has drained its queue.
  for (double item : {1, 2, 3}) Submit(item);
  EXPECT_TRUE(worker->GetQueueEvent()->WaitFor(10000));
  EXPECT_EQ(filter->Items().size(), 3u);
  source->Stop();
  EXPECT_FALSE(filter->FilterThread());
}

TEST_F(ThreadedFilter, DestroyingTheFilterEndsItsWorker) {
  Gate gate;
  FillQueueBehindBusyWorker(gate, 2, TSLQueueFullMode::fmBlock);
  std::thread destroyer([&] { filter.reset(); });
  gate.Open();
  destroyer.join();
  EXPECT_FALSE(filter);
}

TEST_F(ThreadedFilter, PublishesItsThreading) {
  runtime::SetPublished(*filter, "Threading.Queue.Size", "4");
  runtime::SetPublished(*filter, "Threading.Enabled", "True");
  EXPECT_EQ(filter->Threading().Queue().Size(), 4u);
  EXPECT_TRUE(filter->Threading().Enabled());
}

}  // namespace
}  // namespace vx::testing_pins
