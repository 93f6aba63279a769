#include "batch/batch_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ferrovane::batch {

namespace {

using namespace std::chrono_literals;

// Chunks small enough that every thread gets many of them (the threads
// finish together, and a thread held up holds few items), large enough that
// claiming one costs little beside its runs; a window of at least two chunks
// a thread.
constexpr std::size_t kChunksPerThread = 64;
constexpr std::size_t kLargestChunk = 32;
constexpr std::size_t kLeastWindowPerThread = 2;
// Workers that found the window full are woken each time the consumer has
// made room for this part of it, not at every chunk: a wake is a system
// call on the consumer's thread.
constexpr std::size_t kRoomParts = 8;

// The consumer waits for a chunk this many times what its own take, and at
// least this long, before it runs the chunk again.
constexpr int kPatienceChunks = 8;
constexpr auto kLeastPatience = 1ms;

// A chunk's slot in the ring of published chunks: the chunk's number and
// what became of it, in one word that a publish and a take-over race for:
// (chunk + 1) << kStateBits | state, the state 0 for taken over by the
// consumer, buffer + 1 for published in that buffer. A slot still holding an
// earlier chunk's word is the chunk's to win; one holding a later chunk's
// word is past it (the chunk was taken over and consumed long since).
constexpr unsigned kStateBits = 24;
constexpr std::uint64_t kStateMask = (std::uint64_t{1} << kStateBits) - 1;
constexpr std::uint64_t kTakenOver = 0;

constexpr std::uint64_t SlotWord(std::size_t chunk, std::uint64_t state) {
  return (std::uint64_t{chunk} + 1) << kStateBits | state;
}

// Whether the slot's word is about the chunk; about an earlier one.
constexpr bool About(std::uint64_t word, std::size_t chunk) {
  return (word >> kStateBits) == std::uint64_t{chunk} + 1;
}
constexpr bool Before(std::uint64_t word, std::size_t chunk) {
  return (word >> kStateBits) < std::uint64_t{chunk} + 1;
}

// Where threads wait for a condition that another thread makes true: a
// waiter counts itself in before it looks, and the other thread, once the
// condition holds (set with a sequentially consistent store), wakes the
// waiters only when there are any, so that the usual case costs one read.
class Doorbell {
 public:
  template <typename Ready>
  bool WaitUntil(detail::ChunkSchedule::Clock::time_point deadline, Ready ready) {
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    bool met = false;
    {
      std::unique_lock lock(mutex_);
      met = wake_.wait_until(lock, deadline, ready);
    }
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
    return met;
  }
  template <typename Ready>
  void Wait(Ready ready) {
    WaitUntil(detail::ChunkSchedule::Clock::time_point::max(), ready);
  }
  void Ring(bool everyone) {
    if (waiters_.load(std::memory_order_seq_cst) == 0) return;
    {
      // A waiter between its look and its sleep holds the lock: the wake
      // comes after it sleeps.
      std::lock_guard lock(mutex_);
    }
    if (everyone) {
      wake_.notify_all();
    } else {
      wake_.notify_one();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<unsigned> waiters_ = 0;
};

}  // namespace

unsigned JobsFor(unsigned jobs) {
  if (jobs > 0) return jobs;
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace detail {

ChunkSchedule::Clock::duration Patience(ChunkSchedule::Clock::duration ownChunk) {
  return std::max<ChunkSchedule::Clock::duration>(kLeastPatience, kPatienceChunks * ownChunk);
}

struct ChunkSchedule::State {
  std::atomic<std::size_t> next = 0;      // chunks claimed so far
  std::atomic<std::size_t> consumed = 0;  // chunks consumed so far
  std::atomic<bool> stopped = false;
  std::atomic<std::size_t> awaited = 0;                 // the chunk the consumer waits for
  std::unique_ptr<std::atomic<std::uint64_t>[]> slots;  // chunk % window
  std::mutex poolMutex;
  std::vector<std::size_t> pool;  // buffers given back
  std::size_t made = 0;           // buffers handed out new
  std::size_t roomEvery = 1;      // chunks consumed between two wakes
  Doorbell room;                  // workers wait for the window to move
  Doorbell published;             // the consumer waits for its chunk
};

ChunkSchedule::ChunkSchedule(std::size_t count, unsigned jobs, std::size_t pendingPerThread)
    : count_(count),
      jobs_(jobs),
      chunkSize_(std::clamp<std::size_t>(count / (std::size_t{jobs} * kChunksPerThread), 1,
                                         kLargestChunk)),
      chunks_((count + chunkSize_ - 1) / chunkSize_),
      state_(std::make_unique<State>()) {
  // Results in flight: those of the window, of a chunk being filled by each
  // thread whose chunk the consumer took over, and of the consumer's own
  // run of a chunk: a thread's share of pendingPerThread.
  const std::size_t pendingChunks = pendingPerThread * jobs / chunkSize_;
  const std::size_t least = kLeastWindowPerThread * jobs;
  window_ = std::min(chunks_, std::max(least, pendingChunks > jobs ? pendingChunks - jobs : 0));
  window_ = std::min<std::size_t>(window_, kStateMask - jobs);
  state_->slots = std::make_unique<std::atomic<std::uint64_t>[]>(window_);
  state_->roomEvery = std::max<std::size_t>(1, window_ / kRoomParts);
  state_->pool.reserve(Buffers());
}

ChunkSchedule::~ChunkSchedule() = default;

ChunkSchedule::Chunk ChunkSchedule::ChunkAt(std::size_t index) const {
  const std::size_t begin = index * chunkSize_;
  return {index, begin, std::min(count_, begin + chunkSize_)};
}

ChunkSchedule::Claim ChunkSchedule::TryClaim(Chunk& chunk) {
  std::size_t next = state_->next.load(std::memory_order_relaxed);
  for (;;) {
    if (next >= chunks_ || Stopped()) return Claim::Done;
    if (next >= state_->consumed.load(std::memory_order_seq_cst) + window_) return Claim::Full;
    if (state_->next.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) {
      chunk = ChunkAt(next);
      return Claim::Claimed;
    }
  }
}

bool ChunkSchedule::WaitForRoom() {
  state_->room.Wait([this] {
    const std::size_t next = state_->next.load(std::memory_order_relaxed);
    return Stopped() || next >= chunks_ ||
           next < state_->consumed.load(std::memory_order_seq_cst) + window_;
  });
  return !Stopped();
}

std::size_t ChunkSchedule::TakeBuffer(bool& fresh) {
  std::lock_guard lock(state_->poolMutex);
  fresh = state_->pool.empty();
  if (fresh) return state_->made++;
  const std::size_t buffer = state_->pool.back();
  state_->pool.pop_back();
  return buffer;
}

bool ChunkSchedule::Publish(std::size_t chunk, std::size_t buffer) {
  std::atomic<std::uint64_t>& slot = state_->slots[chunk % window_];
  std::uint64_t word = slot.load(std::memory_order_relaxed);
  while (Before(word, chunk)) {
    if (slot.compare_exchange_weak(word, SlotWord(chunk, buffer + 1), std::memory_order_seq_cst)) {
      if (state_->awaited.load(std::memory_order_seq_cst) == chunk) state_->published.Ring(true);
      return true;
    }
  }
  // Taken over: the consumer has its own results of the chunk.
  std::lock_guard lock(state_->poolMutex);
  state_->pool.push_back(buffer);
  return false;
}

std::optional<std::size_t> ChunkSchedule::Published(std::size_t chunk) const {
  const std::uint64_t word = state_->slots[chunk % window_].load(std::memory_order_seq_cst);
  if (!About(word, chunk) || (word & kStateMask) == kTakenOver) return std::nullopt;
  return (word & kStateMask) - 1;
}

bool ChunkSchedule::WaitPublished(std::size_t chunk, Clock::time_point deadline) {
  state_->awaited.store(chunk, std::memory_order_seq_cst);
  return state_->published.WaitUntil(deadline,
                                     [&] { return Stopped() || Published(chunk).has_value(); });
}

bool ChunkSchedule::TakeOver(std::size_t chunk) {
  std::atomic<std::uint64_t>& slot = state_->slots[chunk % window_];
  std::uint64_t word = slot.load(std::memory_order_relaxed);
  while (Before(word, chunk)) {
    if (slot.compare_exchange_weak(word, SlotWord(chunk, kTakenOver), std::memory_order_seq_cst)) {
      return true;
    }
  }
  return false;
}

void ChunkSchedule::Consumed(std::size_t chunk, std::optional<std::size_t> buffer) {
  if (buffer) {
    std::lock_guard lock(state_->poolMutex);
    state_->pool.push_back(*buffer);
  }
  state_->consumed.store(chunk + 1, std::memory_order_seq_cst);
  if ((chunk + 1) % state_->roomEvery == 0) state_->room.Ring(true);
}

void ChunkSchedule::Stop() {
  state_->stopped.store(true, std::memory_order_seq_cst);
  state_->room.Ring(true);
  state_->published.Ring(true);
}

bool ChunkSchedule::Stopped() const {
  return state_->stopped.load(std::memory_order_seq_cst);
}

}  // namespace detail

}  // namespace ferrovane::batch
