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
// items before it have been consumed. The items are handed out in small
// chunks, each to the first thread free to take one, so that a thread held
// up (a busy machine takes a thread off its core for milliseconds) holds back
// only its own chunk: the others go on with the chunks after it, their
// results kept until their turn. Memory is bounded by the results made but
// not yet consumed, at most BatchOptions::pendingPerThread a thread, whatever
// the count; only the chunks in flight have room allocated for them. When
// the calling thread has waited for a chunk longer than a chunk takes and
// has nothing else to do, it runs that chunk again itself: a worker may thus
// be called twice for an item (on two threads, with the same out state as
// from item to item), and it must only read shared state; the result of one
// call is consumed, the other dropped.
//
// The options choose the threads (0: every core), carry a stop token that
// cancels the run, and a progress callback, called on the calling thread
// after each chunk with the items consumed so far and the count.
//
// RunOrdered returns true when every item was consumed, false when the run
// was cancelled (the items consumed before the stop were whole, in order).
// An exception thrown by a worker is rethrown on the calling thread when its
// item's turn comes (the items before it consumed); one thrown by makeWorker
// ends the run and is rethrown there too (unless the other threads had done
// every item by then); one thrown by consume ends the run. Every thread is
// joined before RunOrdered returns.
//
// With one thread everything runs on the calling thread, in order.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace ferrovane::batch {

struct BatchOptions {
  unsigned jobs = 0;  // threads; 0 for every core
  std::stop_token stop{};
  std::function<void(std::size_t done, std::size_t total)> progress{};
  // The results made but not yet consumed, at most, per thread. More lets
  // the threads go on while the calling thread is held up, at the cost of
  // memory: large results want few, small ones many.
  std::size_t pendingPerThread = kDefaultPending;

  static constexpr std::size_t kDefaultPending = 96;
  static constexpr std::size_t kManyPending = 2048;  // for results of ~100 bytes
};

// The threads a run with that many jobs asked for uses: every core for 0.
unsigned JobsFor(unsigned jobs);

namespace detail {

// The bookkeeping of a run on several threads: the items cut into chunks,
// claimed one by one from an atomic cursor within a window of chunks not yet
// consumed; each chunk filled into a buffer of results taken from a pool
// that grows as chunks are in flight at once, and published for the
// consumer, who takes the chunks in order and gives their buffers back.
class ChunkSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  struct Chunk {
    std::size_t index;  // of the chunk
    std::size_t begin;  // its first item
    std::size_t end;    // past its last item
  };
  enum class Claim { Claimed, Full, Done };

  ChunkSchedule(std::size_t count, unsigned jobs, std::size_t pendingPerThread);
  ~ChunkSchedule();
  ChunkSchedule(const ChunkSchedule&) = delete;
  ChunkSchedule& operator=(const ChunkSchedule&) = delete;

  std::size_t ChunkSize() const { return chunkSize_; }
  std::size_t Chunks() const { return chunks_; }
  // The most chunks in flight at once, and the most buffers they take.
  std::size_t Window() const { return window_; }
  std::size_t Buffers() const { return window_ + jobs_; }
  Chunk ChunkAt(std::size_t index) const;

  // Any thread: the next chunk to fill, unless the window is full or every
  // chunk is claimed (or the run stopped).
  Claim TryClaim(Chunk& chunk);
  // A worker whose claim found the window full: waits until it moves; false
  // once the run stopped.
  bool WaitForRoom();
  // A buffer for a chunk just claimed: one given back, or a new one
  // (fresh: the caller makes it).
  std::size_t TakeBuffer(bool& fresh);
  // The chunk filled into the buffer. False when the consumer ran the chunk
  // itself meanwhile: the buffer went back to the pool.
  bool Publish(std::size_t chunk, std::size_t buffer);

  // Consumer: the buffer of the chunk once published.
  std::optional<std::size_t> Published(std::size_t chunk) const;
  // Waits until the chunk is published or the deadline passes; true when
  // published.
  bool WaitPublished(std::size_t chunk, Clock::time_point deadline);
  // Takes the chunk over, to run it again: false when it was published
  // first (Published then has it).
  bool TakeOver(std::size_t chunk);
  // The chunk consumed; its buffer, when it had one, goes back to the pool.
  void Consumed(std::size_t chunk, std::optional<std::size_t> buffer);

  // Ends the run: nothing more is claimed and every wait returns.
  void Stop();
  bool Stopped() const;

 private:
  struct State;
  std::size_t count_;
  unsigned jobs_;
  std::size_t chunkSize_;
  std::size_t chunks_;
  std::size_t window_;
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

// The results of one chunk, and where its worker threw, if it did.
template <typename Result>
struct ChunkResults {
  explicit ChunkResults(std::size_t size) : results(size) {}
  std::vector<Result> results;
  std::exception_ptr failure;
  std::size_t failedAt = 0;  // the item that threw
};

// Fills the chunk's results, stopping at the first item that throws; with
// `abandon`, also as soon as abandon() says the results are not needed.
template <typename Result, typename Worker, typename Abandon>
bool FillChunk(Worker& worker, const ChunkSchedule::Chunk& chunk, ChunkResults<Result>& out,
               Abandon abandon) {
  out.failure = nullptr;
  std::size_t i = chunk.begin;
  try {
    for (; i < chunk.end; ++i) {
      if (abandon()) return false;
      worker(i, out.results[i - chunk.begin]);
    }
  } catch (...) {
    out.failure = std::current_exception();
    out.failedAt = i;
  }
  return true;
}

// The chunk handed to consume item by item; a failure rethrown at its item.
template <typename Result, typename Consume>
void ConsumeChunk(Consume& consume, const ChunkSchedule::Chunk& chunk, ChunkResults<Result>& in) {
  const std::size_t end = in.failure ? in.failedAt : chunk.end;
  for (std::size_t i = chunk.begin; i < end; ++i) consume(i, in.results[i - chunk.begin]);
  if (in.failure) std::rethrow_exception(in.failure);
}

// How long the consumer waits for a chunk before it runs the chunk again
// itself: several times what its own chunks take, and never less than a
// time slice of a busy machine's scheduler would make common.
ChunkSchedule::Clock::duration Patience(ChunkSchedule::Clock::duration ownChunk);

// The consumer's side of a run: every chunk in order, each published, or
// filled by the calling thread while it waits (claimAndFill), or run again
// by it; false once the run stops.
template <typename Result, typename Worker, typename ClaimAndFill, typename Buffers,
          typename Consume, typename Progress>
bool ConsumeInOrder(ChunkSchedule& schedule, Worker own, ClaimAndFill& claimAndFill,
                    Buffers& buffers, Consume& consume, const Progress& progress) {
  ChunkResults<Result> rerun(schedule.ChunkSize());
  ChunkSchedule::Clock::duration ownChunk{};
  const std::size_t count = schedule.ChunkAt(schedule.Chunks() - 1).end;
  for (std::size_t k = 0; k < schedule.Chunks(); ++k) {
    const ChunkSchedule::Chunk chunk = schedule.ChunkAt(k);
    std::optional<std::size_t> buffer;
    for (;;) {
      if (schedule.Stopped()) return false;
      buffer = schedule.Published(k);
      if (buffer) break;
      ChunkSchedule::Chunk claimed{};
      const auto start = ChunkSchedule::Clock::now();
      if (claimAndFill(own, claimed) == ChunkSchedule::Claim::Claimed) {
        ownChunk = ChunkSchedule::Clock::now() - start;
        continue;
      }
      if (schedule.WaitPublished(k, start + Patience(ownChunk))) continue;
      const bool whole =
          FillChunk<Result>(own, chunk, rerun, [&] { return schedule.Published(k).has_value(); });
      if (whole && schedule.TakeOver(k)) break;
    }
    ConsumeChunk(consume, chunk, buffer ? *buffers[*buffer] : rerun);
    schedule.Consumed(k, buffer);
    if (progress) progress(chunk.end, count);
  }
  return true;
}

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
  using detail::ChunkSchedule;
  using Results = detail::ChunkResults<Result>;
  const unsigned jobs = JobsFor(options.jobs);
  if (jobs == 1 || count <= 1) {
    return detail::RunOnCallingThread<Result>(count, makeWorker, consume, options);
  }
  ChunkSchedule schedule(count, jobs, options.pendingPerThread);
  std::stop_callback stopping(options.stop, [&schedule] { schedule.Stop(); });
  // Made by the thread that first takes each: only the chunks in flight at
  // once have room.
  std::vector<std::unique_ptr<Results>> buffers(schedule.Buffers());
  const auto claimAndFill = [&](auto& worker, ChunkSchedule::Chunk& chunk) {
    const ChunkSchedule::Claim claim = schedule.TryClaim(chunk);
    if (claim != ChunkSchedule::Claim::Claimed) return claim;
    bool fresh = false;
    const std::size_t buffer = schedule.TakeBuffer(fresh);
    if (fresh) buffers[buffer] = std::make_unique<Results>(schedule.ChunkSize());
    detail::FillChunk(worker, chunk, *buffers[buffer], [] { return false; });
    schedule.Publish(chunk.index, buffer);
    return claim;
  };
  // No more threads than chunks to fill beside the calling thread's.
  const auto helpers = static_cast<unsigned>(std::min<std::size_t>(jobs, schedule.Chunks()) - 1);
  std::vector<std::exception_ptr> crewFailures(helpers);  // one a thread: makeWorker threw
  bool complete = false;
  {
    detail::Crew crew(schedule);
    crew.Start(helpers, [&](unsigned thread) {
      try {
        auto worker = makeWorker();
        ChunkSchedule::Chunk chunk{};
        for (;;) {
          const ChunkSchedule::Claim claim = claimAndFill(worker, chunk);
          if (claim == ChunkSchedule::Claim::Done) break;
          if (claim == ChunkSchedule::Claim::Full && !schedule.WaitForRoom()) break;
        }
      } catch (...) {
        crewFailures[thread] = std::current_exception();
        schedule.Stop();
      }
    });
    // The calling thread is one of the jobs: it fills chunks while the one
    // it waits for is not ready, and consumes each in turn; a chunk that
    // keeps it waiting with nothing else to do it runs again itself.
    complete = detail::ConsumeInOrder<Result>(schedule, makeWorker(), claimAndFill, buffers,
                                              consume, options.progress);
  }
  // The threads are joined: what they left is ours to read.
  if (!complete) {
    for (const std::exception_ptr& failure : crewFailures) {
      if (failure) std::rethrow_exception(failure);
    }
  }
  return complete;
}

}  // namespace ferrovane::batch
