/*
 * Tests RunOrdered, which makes a result per item on several threads and hands the results to one
 * consumer in item order. The tests pass it a count, a factory that makes the workers, a consumer
 * and options, and then check what the callbacks recorded. State the workers change is atomic or
 * under a mutex; state the consumer changes is plain, so the tests also count on consumer calls
 * never overlapping.
 */
#include "batch/batch_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ferrovane::batch {
namespace {

using namespace std::chrono_literals;

// A worker that writes a value only its item gives, so that a result handed
// to the wrong item, or a stale one, shows.
auto SquareWorker() {
  // Item 3 gives 16. Item 0 gives 7 and not 0, so a result left at zero shows there too.
  return [](std::size_t i, std::uint64_t& out) { out = std::uint64_t{i} * i + 7; };
}

struct OrderCase {
  std::size_t count;
  unsigned jobs;
};

class RunOrderedOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(RunOrderedOrder, ConsumesEveryItemOnceInOrderWithItsOwnResult) {
  const auto [count, jobs] = GetParam();
  std::atomic<unsigned> workers = 0;
  std::vector<std::size_t> seen;
  bool right = true;
  const bool complete = RunOrdered<std::uint64_t>(
      count,
      [&] {
        ++workers;
        return SquareWorker();
      },
      [&](std::size_t i, std::uint64_t& out) {
        seen.push_back(i);
        right = right && out == std::uint64_t{i} * i + 7;
      },
      {.jobs = jobs});
  EXPECT_TRUE(complete);
  EXPECT_TRUE(right);
  // Stops the test on a wrong size, as the loop below indexes seen up to count.
  ASSERT_EQ(seen.size(), count);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], i);
  EXPECT_LE(workers.load(), std::max(jobs, 1u));
}

// The cases cover no items at all, fewer items than jobs, a single job, and a count that leaves a
// remainder: 100'003 leaves 3 over 4 jobs and 13 over 15.
INSTANTIATE_TEST_SUITE_P(Counts, RunOrderedOrder,
                         testing::Values(OrderCase{0, 4}, OrderCase{1, 4}, OrderCase{2, 8},
                                         OrderCase{7, 3}, OrderCase{1000, 1}, OrderCase{1000, 16},
                                         OrderCase{100'003, 4}, OrderCase{100'003, 15}),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                           return std::to_string(info.param.count) + "_items_on_" +
                                  std::to_string(info.param.jobs);
                         });

TEST(RunOrdered, RunsItemsOnSeveralThreadsAtOnce) {
  // Each of the first four items waits until all four are running: only a
  // run on four threads at once gets them all through before the time-out.
  constexpr unsigned kJobs = 4;
  std::mutex mutex;
  std::condition_variable together;
  unsigned arrived = 0;
  std::atomic<unsigned> metOthers = 0;
  RunOrdered<int>(
      kJobs,
      [&] {
        return [&](std::size_t, int&) {
          std::unique_lock lock(mutex);
          ++arrived;
          together.notify_all();
          // The wait lets go of the mutex, so the other items can arrive. On a single thread the
          // first three items would time out and the fourth would find arrived at 4, leaving
          // metOthers at 1; the test then fails instead of hanging.
          if (together.wait_for(lock, 10s, [&] { return arrived == kJobs; })) ++metOthers;
        };
      },
      [](std::size_t, int&) {}, {.jobs = kJobs});
  EXPECT_EQ(metOthers.load(), kJobs);
}

TEST(RunOrdered, KeepsOnlyAWindowOfResultsWhileTheConsumerLags) {
  // Results made but not yet consumed: a run that kept them all would reach
  // the count while the first consume sleeps.
  constexpr std::size_t kCount = 200'000;
  constexpr unsigned kJobs = 4;
  for (const std::size_t pending : {BatchOptions::kDefaultPending, BatchOptions::kManyPending}) {
    std::atomic<std::int64_t> made = 0;
    std::int64_t mostPending = 0;
    RunOrdered<int>(
        kCount, [&] { return [&](std::size_t, int&) { ++made; }; },
        [&](std::size_t i, int&) {
          // The sleep comes before the measurement, to give the workers time to run as far ahead
          // as they are let.
          if (i == 0) std::this_thread::sleep_for(100ms);
          // While item i is consumed, i items are done with, so made - i counts the results still
          // held, item i's among them: 300 made while item 100 is consumed means 200 pending.
          mostPending = std::max(mostPending, made.load() - static_cast<std::int64_t>(i));
        },
        {.jobs = kJobs, .pendingPerThread = pending});
    EXPECT_LE(mostPending, static_cast<std::int64_t>(pending * kJobs)) << pending;
    // The lower bound keeps the test from passing on a run that hardly works ahead: the results
    // held must exceed one thread's share.
    EXPECT_GT(mostPending, static_cast<std::int64_t>(pending)) << pending;  // the window filled
  }
}

TEST(RunOrdered, StopsWhenCancelledAndConsumesNothingAfter) {
  for (const unsigned jobs : {1u, 6u}) {
    std::stop_source stop;
    std::atomic<std::size_t> made = 0;
    std::vector<std::size_t> seen;
    constexpr std::size_t kCount = 1'000'000;
    const bool complete = RunOrdered<int>(
        kCount, [&] { return [&](std::size_t, int&) { ++made; }; },
        [&](std::size_t i, int&) {
          seen.push_back(i);
          if (i == 500) stop.request_stop();
        },
        {.jobs = jobs, .stop = stop.get_token()});
    EXPECT_FALSE(complete) << jobs;
    // back() below needs at least one element.
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(seen.back(), 500u + 64u) << jobs;  // at most the rest of its chunk
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
    // Fewer than 100'000 of the million items were made, so the workers stopped as well as the
    // consumer.
    EXPECT_LT(made.load(), kCount / 10) << jobs;
  }
}

TEST(RunOrdered, CancelledFromAnotherThreadWhileWaiting) {
  // The consumer waits for an item that runs until the stop: a stop from
  // outside ends the wait, and the run, at once.
  std::stop_source stop;
  // Started before the run, because item 0 loops until the stop and RunOrdered blocks this thread.
  // Later items may be finished by then, but none can be consumed ahead of item 0.
  std::thread canceller([&] {
    std::this_thread::sleep_for(50ms);
    stop.request_stop();
  });
  const auto start = std::chrono::steady_clock::now();
  const bool complete = RunOrdered<int>(
      100,
      [&] {
        return [&](std::size_t i, int&) {
          while (i == 0 && !stop.stop_requested()) std::this_thread::sleep_for(1ms);
        };
      },
      [&](std::size_t, int&) {}, {.jobs = 3, .stop = stop.get_token()});
  const auto waited = std::chrono::steady_clock::now() - start;
  // A std::thread still joinable when destroyed ends the program, so the join comes before the
  // checks.
  canceller.join();
  EXPECT_FALSE(complete);
  // Far more than the 50 ms until the stop, to allow for a slow machine.
  EXPECT_LT(waited, 5s);
}

TEST(RunOrdered, AWorkersExceptionReachesTheCallerAtItsItemsTurn) {
  for (const unsigned jobs : {1u, 2u, 8u}) {
    std::vector<std::size_t> seen;
    EXPECT_THROW(RunOrdered<int>(
                     10'000,
                     [] {
                       return [](std::size_t i, int&) {
                         if (i == 3'000) throw std::runtime_error("item 3000");
                       };
                     },
                     [&](std::size_t i, int&) { seen.push_back(i); }, {.jobs = jobs}),
                 std::runtime_error)
        << jobs;
    // Items 0 to 2'999 are the most that may be consumed; a run that hands over fewer passes too,
    // as long as there is no gap.
    EXPECT_LE(seen.size(), 3'000u) << jobs;
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
  }
}

TEST(RunOrdered, AFailureToMakeAWorkerReachesTheCaller) {
  // Only the threads the run starts fail: the calling thread's worker runs,
  // slowly enough that it cannot do every item alone before they fail.
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_THROW(RunOrdered<int>(
                   10'000,
                   [caller] {
                     if (std::this_thread::get_id() != caller) {
                       throw std::runtime_error("no room for a worker");
                     }
                     // Alone, the calling thread would need at least 10'000 times 50 us, half a
                     // second.
                     return [](std::size_t, int&) { std::this_thread::sleep_for(50us); };
                   },
                   [](std::size_t, int&) {}, {.jobs = 4}),
               std::runtime_error);
}

TEST(RunOrdered, StartsNoMoreThreadsThanItHasChunks) {
  std::atomic<unsigned> made = 0;
  RunOrdered<int>(
      3,
      [&] {
        ++made;
        return [](std::size_t, int&) {};
      },
      [](std::size_t, int&) {}, {.jobs = 64});
  // Exactly 3 and not merely at most 3: with 64 jobs allowed, three items make three chunks, and a
  // worker is made for each.
  EXPECT_EQ(made.load(), 3u);
}

TEST(RunOrdered, AConsumersExceptionEndsTheRun) {
  std::atomic<std::size_t> made = 0;
  EXPECT_THROW(RunOrdered<int>(
                   1'000'000, [&] { return [&](std::size_t, int&) { ++made; }; },
                   [](std::size_t i, int&) {
                     if (i == 10) throw std::runtime_error("output failed");
                   },
                   {.jobs = 4}),
               std::runtime_error);
  // The consumer fails at item 10, so a run that let its workers go on would make far more than a
  // tenth of the items.
  EXPECT_LT(made.load(), 100'000u);
}

TEST(RunOrdered, ReportsProgressInOrderUpToTheCount) {
  for (const unsigned jobs : {1u, 5u}) {
    constexpr std::size_t kCount = 10'001;
    std::size_t consumed = 0;
    std::vector<std::size_t> reports;
    RunOrdered<std::uint64_t>(kCount, SquareWorker,
                              [&](std::size_t, std::uint64_t&) { ++consumed; },
                              {.jobs = jobs, .progress = [&](std::size_t done, std::size_t total) {
                                 EXPECT_EQ(total, kCount);
                                 // A report has to come after the items it counts were consumed,
                                 // and not while the consumer runs, since both use the plain
                                 // counter consumed.
                                 EXPECT_EQ(done, consumed);
                                 reports.push_back(done);
                               }});
    ASSERT_FALSE(reports.empty()) << jobs;
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end())) << jobs;
    // The last report gives the full count, 10'001, even if that is no round number of chunks.
    EXPECT_EQ(reports.back(), kCount) << jobs;
  }
}

}  // namespace
}  // namespace ferrovane::batch
