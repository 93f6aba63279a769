#pragma once

// Work beside the window's thread: a folder listed, its files run, variants
// explored or searched. A BackgroundJob runs its work on a thread of the
// window's pool and hands what it finds back to the thread the job lives on.
// Each Start is a new generation: what a run left behind still hands back
// is dropped when it arrives. The window's thread never waits for a run: a
// run left behind (a new Start, Drop, the job destroyed) is asked to stop
// and finishes on its own. The pool belongs to the application object,
// which waits for its threads when it goes; by then every job is gone and
// every run has been asked to stop.
//
//   job_.Start([rows](const BackgroundJob::Run& run) {
//     for (...) {
//       if (run.Stop().stop_requested()) return;
//       run.Post([this, done] { Show(done); });  // on the job's thread
//     }
//   });
//
// The work must own what it reads (its captures by value, or shared): its
// owner may be gone before it returns. What it posts runs only while the
// job lives, and only for the current generation.

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace ferrovane {

class BackgroundJob : public QObject {
 public:
  class Run;

  explicit BackgroundJob(QObject* parent = nullptr);
  // Asks the run to stop, and drops whatever it still hands back.
  ~BackgroundJob() override;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts `work` as the job's new generation, leaving the run before
  // behind.
  void Start(std::function<void(const Run&)> work);
  // The same, the work run at once on this thread: for work shorter than a
  // thread's start. What it posts arrives as a run's would, afterwards.
  void RunHere(const std::function<void(const Run&)>& work);
  // Asks the run to stop; what it hands back as it stops still arrives (a
  // search's best so far).
  void Cancel();
  // Leaves the run behind: asked to stop, and nothing more of it arrives.
  void Drop();

 private:
  // What the job and its runs share: where a run's results go (none once
  // the job is gone) and the generation they must belong to.
  struct Link {
    std::mutex mutex;
    QObject* receiver = nullptr;
    std::atomic<quint64> generation = 0;
  };

  // The run of a new generation, the one before left behind.
  Run Next();

  std::shared_ptr<Link> link_;
  std::stop_source stop_;

 public:
  // What a run's work is handed: its stop token, and the way back.
  class Run {
   public:
    std::stop_token Stop() const { return stop_; }

    // Calls `what` on the job's thread, unless the run has been left behind
    // by the time it would.
    template <typename Call>
    void Post(Call what) const {
      const std::lock_guard lock(link_->mutex);
      if (link_->receiver == nullptr) return;
      // The call runs on the job's thread while the job lives, and so
      // while its link does.
      QMetaObject::invokeMethod(
          link_->receiver,
          [link = link_.get(), generation = generation_, what = std::move(what)]() mutable {
            if (generation == link->generation) what();
          },
          Qt::QueuedConnection);
    }

   private:
    friend class BackgroundJob;
    Run(std::shared_ptr<Link> link, quint64 generation, std::stop_token stop)
        : link_(std::move(link)), generation_(generation), stop_(std::move(stop)) {}

    std::shared_ptr<Link> link_;
    quint64 generation_;
    std::stop_token stop_;
  };
};

}  // namespace ferrovane
