#include "batch/batch_engine.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace ferrovane::batch {

namespace {

// Chunks small enough that every thread gets many of them (the threads
// finish together), large enough that claiming one costs little beside its
// runs; a window of at least two chunks a thread.
constexpr std::size_t kChunksPerThread = 64;
constexpr std::size_t kLargestChunk = 32;
constexpr std::size_t kLeastWindowPerThread = 2;

}  // namespace

unsigned JobsFor(unsigned jobs) {
  if (jobs > 0) return jobs;
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace detail {

struct ChunkSchedule::State {
  std::mutex mutex;
  std::condition_variable_any room;    // a worker waits for the window to move
  std::condition_variable_any filled;  // the consumer waits for its chunk
  std::vector<bool> slotFilled;
  std::size_t claimed = 0;   // chunks claimed so far
  std::size_t consumed = 0;  // chunks consumed so far
  bool stopped = false;
};

ChunkSchedule::ChunkSchedule(std::size_t count, unsigned jobs, std::size_t pendingPerThread,
                             std::stop_token stop)
    : count_(count),
      chunkSize_(std::clamp<std::size_t>(count / (std::size_t{jobs} * kChunksPerThread), 1,
                                         kLargestChunk)),
      chunks_((count + chunkSize_ - 1) / chunkSize_),
      stop_(std::move(stop)),
      state_(std::make_unique<State>()) {
  const std::size_t perThread = std::max(kLeastWindowPerThread, pendingPerThread / chunkSize_);
  window_ = std::min(chunks_, std::size_t{jobs} * perThread);
  state_->slotFilled.assign(window_, false);
}

ChunkSchedule::~ChunkSchedule() = default;

ChunkSchedule::Chunk ChunkSchedule::ChunkAt(std::size_t index) const {
  const std::size_t begin = index * chunkSize_;
  return {index, begin, std::min(count_, begin + chunkSize_)};
}

bool ChunkSchedule::Claim(Chunk& chunk) {
  std::unique_lock lock(state_->mutex);
  const bool ready = state_->room.wait(lock, stop_, [this] {
    return state_->stopped || state_->claimed == chunks_ ||
           state_->claimed < state_->consumed + window_;
  });
  if (!ready || state_->stopped || state_->claimed == chunks_) return false;
  chunk = ChunkAt(state_->claimed++);
  return true;
}

void ChunkSchedule::Filled(std::size_t index) {
  {
    std::lock_guard lock(state_->mutex);
    state_->slotFilled[index % window_] = true;
  }
  state_->filled.notify_one();  // only the consumer waits for a filled chunk
}

ChunkSchedule::Turn ChunkSchedule::WaitFilledOrClaim(std::size_t index, Chunk& claimed) {
  std::unique_lock lock(state_->mutex);
  const auto claimable = [this] {
    return state_->claimed < chunks_ && state_->claimed < state_->consumed + window_;
  };
  const bool ready = state_->filled.wait(lock, stop_, [&] {
    return state_->stopped || state_->slotFilled[index % window_] || claimable();
  });
  if (!ready || state_->stopped || stop_.stop_requested()) return Turn::Stopped;
  if (state_->slotFilled[index % window_]) return Turn::Filled;
  claimed = ChunkAt(state_->claimed++);
  return Turn::Claimed;
}

void ChunkSchedule::Consumed(std::size_t index) {
  {
    std::lock_guard lock(state_->mutex);
    state_->slotFilled[index % window_] = false;
    state_->consumed = index + 1;
  }
  state_->room.notify_one();  // one chunk more may be claimed
}

void ChunkSchedule::Stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
  }
  state_->room.notify_all();
  state_->filled.notify_all();
}

}  // namespace detail

}  // namespace ferrovane::batch
