#pragma once

// Many designs at once: a stream of work items run on every core, their
// results handed on in the order of the items.
//
//   RunOrdered<Row>(count, makeWorker, consume, options)
//
// runs item 0 to count - 1. Each thread calls makeWorker() once and keeps
// what it returns, a callable worker(index, Result& out) that fills out for
// one item (out is reused from item to item, so that a worker that clears and
// refills it allocates nothing once warm). consume(index, Result& out) is
// called on the calling thread for every item in index order, as soon as the
// items before it have been consumed: memory is bounded by a window of
// results per thread (BatchOptions::pendingPerThread), whatever the count.
// The options choose the threads (0: every core), carry a stop token that
// cancels the run, and a progress callback, called on the calling thread
// after each chunk with the items consumed so far and the count.
//
// RunOrdered returns true when every item was consumed, false when the run
// was cancelled (the items consumed before the stop were whole, in order).
// An exception thrown by a worker is rethrown on the calling thread when its
// item's turn comes; one thrown by makeWorker ends the run and is rethrown
// there too (unless the other threads had done every item by then); one
// thrown by consume ends the run. Every thread is joined before RunOrdered
// returns.
//
// With one thread everything runs on the calling thread, in order.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace ferrovane::batch {

struct BatchOptions {
  unsigned jobs = 0;  // threads; 0 for every core
  std::stop_token stop{};
  std::function<void(std::size_t done, std::size_t total)> progress{};
  // The results made but not yet consumed, at most, per thread. More lets
  // the threads go on while one of them is held up (a busy machine takes a
  // thread off its core for milliseconds), at the cost of memory: large
  // results want few, small ones many.
  std::size_t pendingPerThread = kDefaultPending;

  static constexpr std::size_t kDefaultPending = 96;
  static constexpr std::size_t kManyPending = 2048;  // for results of ~100 bytes
};

// The threads a run with that many jobs asked for uses: every core for 0.
unsigned JobsFor(unsigned jobs);

namespace detail {

// The bookkeeping of a run on several threads: the items cut into chunks,
// workers claiming chunks in order within a window of chunks not yet
// consumed, the consumer waiting for each chunk in turn.
class ChunkSchedule {
 public:
  struct Chunk {
    std::size_t index;  // of the chunk; its slot is index % Window()
    std::size_t begin;  // its first item
    std::size_t end;    // past its last item
  };

  ChunkSchedule(std::size_t count, unsigned jobs, std::size_t pendingPerThread,
                std::stop_token stop);
  ~ChunkSchedule();
  ChunkSchedule(const ChunkSchedule&) = delete;
  ChunkSchedule& operator=(const ChunkSchedule&) = delete;

  std::size_t ChunkSize() const { return chunkSize_; }
  std::size_t Window() const { return window_; }
  std::size_t Chunks() const { return chunks_; }
  Chunk ChunkAt(std::size_t index) const;

  // Worker: the next chunk to fill, waiting while the window is full; false
  // once every chunk is claimed or the run stops.
  bool Claim(Chunk& chunk);
  void Filled(std::size_t index);
  // Consumer: waits until the chunk is filled, claiming a chunk to fill
  // itself instead whenever one is free; Stopped when the run stops first.
  enum class Turn { Filled, Claimed, Stopped };
  Turn WaitFilledOrClaim(std::size_t index, Chunk& claimed);
  void Consumed(std::size_t index);
  // Ends the run: workers claim nothing more and every wait returns.
  void Stop();

 private:
  struct State;
  std::size_t count_;
  std::size_t chunkSize_;
  std::size_t window_ = 0;
  std::size_t chunks_;
  std::stop_token stop_;
  std::unique_ptr<State> state_;
};

// The threads of a run, stopped through the schedule and joined when the
// run ends, however it ends.
class Crew {
 public:
  explicit Crew(ChunkSchedule& schedule) : schedule_(schedule) {}
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;
  ~Crew() {
    schedule_.Stop();
    for (std::thread& thread : threads_) thread.join();
  }
  // Starts count threads, each running body(its number from 0).
  template <typename Body>
  void Start(unsigned count, Body body) {
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back(body, i);
  }

 private:
  ChunkSchedule& schedule_;
  std::vector<std::thread> threads_;
};

template <typename Result, typename MakeWorker, typename Consume>
bool RunOnCallingThread(std::size_t count, MakeWorker& makeWorker, Consume& consume,
                        const BatchOptions& options) {
  auto worker = makeWorker();
  Result result{};
  constexpr std::size_t kProgressEvery = 256;
  for (std::size_t i = 0; i < count; ++i) {
    if (options.stop.stop_requested()) return false;
    worker(i, result);
    consume(i, result);
    if (options.progress && ((i + 1) % kProgressEvery == 0 || i + 1 == count)) {
      options.progress(i + 1, count);
    }
  }
  return true;
}

}  // namespace detail

template <typename Result, typename MakeWorker, typename Consume>
bool RunOrdered(std::size_t count, MakeWorker makeWorker, Consume consume,
                const BatchOptions& options = {}) {
  const unsigned jobs = JobsFor(options.jobs);
  if (jobs == 1 || count <= 1) {
    return detail::RunOnCallingThread<Result>(count, makeWorker, consume, options);
  }
  detail::ChunkSchedule schedule(count, jobs, options.pendingPerThread, options.stop);
  std::vector<std::vector<Result>> buffers(schedule.Window(),
                                           std::vector<Result>(schedule.ChunkSize()));
  std::vector<std::exception_ptr> failures(schedule.Window());
  const auto fill = [&](auto& worker, const detail::ChunkSchedule::Chunk& chunk) {
    const std::size_t slot = chunk.index % schedule.Window();
    try {
      for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
        worker(i, buffers[slot][i - chunk.begin]);
      }
    } catch (...) {
      failures[slot] = std::current_exception();
    }
    schedule.Filled(chunk.index);
  };
  // No more threads than chunks to fill beside the calling thread's.
  const auto helpers = static_cast<unsigned>(std::min<std::size_t>(jobs, schedule.Chunks()) - 1);
  std::vector<std::exception_ptr> crewFailures(helpers);  // one a thread: makeWorker threw
  detail::Crew crew(schedule);
  crew.Start(helpers, [&](unsigned thread) {
    try {
      auto worker = makeWorker();
      detail::ChunkSchedule::Chunk chunk{};
      while (schedule.Claim(chunk)) fill(worker, chunk);
    } catch (...) {
      crewFailures[thread] = std::current_exception();
      schedule.Stop();
    }
  });
  // The calling thread is one of the jobs: it fills chunks while the one it
  // waits for is not ready, and consumes each in turn.
  auto own = makeWorker();
  for (std::size_t k = 0; k < schedule.Chunks(); ++k) {
    detail::ChunkSchedule::Chunk claimed{};
    for (;;) {
      const detail::ChunkSchedule::Turn turn = schedule.WaitFilledOrClaim(k, claimed);
      if (turn == detail::ChunkSchedule::Turn::Stopped) {
        for (const std::exception_ptr& failure : crewFailures) {
          if (failure) std::rethrow_exception(failure);
        }
        return false;
      }
      if (turn == detail::ChunkSchedule::Turn::Filled) break;
      fill(own, claimed);
    }
    const std::size_t slot = k % schedule.Window();
    if (failures[slot]) std::rethrow_exception(failures[slot]);
    const detail::ChunkSchedule::Chunk chunk = schedule.ChunkAt(k);
    for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
      consume(i, buffers[slot][i - chunk.begin]);
    }
    schedule.Consumed(k);
    if (options.progress) options.progress(chunk.end, count);
  }
  return true;
}

}  // namespace ferrovane::batch
