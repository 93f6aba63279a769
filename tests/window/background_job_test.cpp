// The window's background work: a run hands its results back to the job's
// thread, a run left behind (a new start, Drop, the job gone) hands back
// nothing, and the job never waits for a run to end.

#include "window/background_job.h"

#include <QtTest>
#include <latch>
#include <memory>
#include <string>
#include <vector>

namespace ferrovane {

namespace {

using Run = BackgroundJob::Run;

// Waits, on a run's thread, until the test lets it go on.
struct Gate {
  std::latch open{1};
  void Wait() { open.wait(); }
  void Open() { open.count_down(); }
};

}  // namespace

class BackgroundJobTest : public QObject {
  Q_OBJECT

 private slots:
  void aRunsPostsArriveOnTheJobsThreadInOrder();
  void aRunLeftBehindIsStoppedAndItsResultsDropped();
  void cancelStopsTheRunAndKeepsWhatItHandsBack();
  void aJobDestroyedMidRunNeitherWaitsNorReceives();
};

void BackgroundJobTest::aRunsPostsArriveOnTheJobsThreadInOrder() {
  BackgroundJob job;
  std::vector<int> received;
  bool onJobsThread = true;
  job.Start([&](const Run& run) {
    for (int i = 0; i < 100; ++i) {
      run.Post([&, i] {
        onJobsThread = onJobsThread && QThread::currentThread() == job.thread();
        received.push_back(i);
      });
    }
  });
  QTRY_COMPARE(received.size(), std::size_t{100});
  QVERIFY(onJobsThread);
  QVERIFY(std::ranges::is_sorted(received));
}

void BackgroundJobTest::aRunLeftBehindIsStoppedAndItsResultsDropped() {
  // Started again, and dropped: each time the run before is asked to stop,
  // and what it posts after that never arrives.
  for (const bool startAgain : {true, false}) {
    BackgroundJob job;
    auto gate = std::make_shared<Gate>();
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::string> received;
    job.Start([&received, gate, stopped](const Run& run) {
      gate->Wait();
      *stopped = run.Stop().stop_requested();
      run.Post([&received] { received.push_back("first"); });
    });
    if (startAgain) {
      job.Start(
          [&received](const Run& run) { run.Post([&received] { received.push_back("second"); }); });
    } else {
      job.Drop();
    }
    gate->Open();
    QTRY_VERIFY(*stopped);
    // What the first run posted is queued behind the second's, or alone.
    QTest::qWait(50);
    QCOMPARE(received,
             startAgain ? std::vector<std::string>{"second"} : std::vector<std::string>{});
  }
}

void BackgroundJobTest::cancelStopsTheRunAndKeepsWhatItHandsBack() {
  BackgroundJob job;
  bool received = false;
  job.Start([&received](const Run& run) {
    while (!run.Stop().stop_requested()) QThread::msleep(1);
    run.Post([&received] { received = true; });
  });
  job.Cancel();
  QTRY_VERIFY(received);
}

void BackgroundJobTest::aJobDestroyedMidRunNeitherWaitsNorReceives() {
  // The run goes on after the job is gone (the destructor would wait for
  // ever if it waited for it) and posts into a job that is no more: under
  // the sanitizers a post that reached it would be a use after free.
  auto job = std::make_unique<BackgroundJob>();
  auto gate = std::make_shared<Gate>();
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  auto posted = std::make_shared<std::atomic<bool>>(false);
  auto received = std::make_shared<bool>(false);
  job->Start([gate, stopped, posted, received](const Run& run) {
    gate->Wait();
    *stopped = run.Stop().stop_requested();
    run.Post([received] { *received = true; });
    *posted = true;
  });
  job.reset();
  gate->Open();
  QTRY_VERIFY(*posted);
  QVERIFY(*stopped);
  QTest::qWait(50);
  QVERIFY(!*received);
}

}  // namespace ferrovane

QTEST_MAIN(ferrovane::BackgroundJobTest)
#include "background_job_test.moc"
