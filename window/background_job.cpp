#include "window/background_job.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace ferrovane {

namespace {

// Far more threads than there are runs at once (a few a window, and those
// still stopping): a run waits for a thread only beyond this many.
constexpr int kMaxRuns = 64;

// The pool of the runs' threads, a child of the application object: its
// destruction waits for them, after the window's objects (and so every job)
// are gone.
QThreadPool& Pool() {
  static QPointer<QThreadPool> pool;
  if (pool.isNull()) {
    pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(kMaxRuns);
  }
  return *pool;
}

}  // namespace

BackgroundJob::BackgroundJob(QObject* parent)
    : QObject(parent), link_(std::make_shared<Link>()), stop_(std::nostopstate) {
  link_->receiver = this;
}

BackgroundJob::~BackgroundJob() {
  {
    const std::lock_guard lock(link_->mutex);
    link_->receiver = nullptr;
  }
  stop_.request_stop();
}

BackgroundJob::Run BackgroundJob::Next() {
  stop_.request_stop();
  stop_ = {};
  return Run(link_, ++link_->generation, stop_.get_token());
}

void BackgroundJob::Start(std::function<void(const Run&)> work) {
  Pool().start([run = Next(), work = std::move(work)] { work(run); });
}

void BackgroundJob::RunHere(const std::function<void(const Run&)>& work) {
  work(Next());
}

void BackgroundJob::Cancel() {
  stop_.request_stop();
}

void BackgroundJob::Drop() {
  stop_.request_stop();
  ++link_->generation;
}

}  // namespace ferrovane
