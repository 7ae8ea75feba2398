/*
 * Worker threads repeat RunOne until Stop sets a flag; RunOne also works on a caller's own thread
 * without Start. Claiming a job and recording its outcome are separate store calls with the
 * handler in between, so a claim can be lost meanwhile and the queue functions check it again at
 * the end. `mutex_` guards the stop and wake flags, but `handlers_` is read without it, so
 * Register belongs before Start.
 */
#include "jobs/job_runner.h"

#include <iostream>

namespace tavrimo::jobs {

bool JobContext::Heartbeat() {
  auto held = store_.With([&](store::ModelStore& models) {
    return jobs::Heartbeat(models.db(), job_, options_.clock(), options_.lease.count());
  });
  return held.ok() && *held;
}

JobRunner::JobRunner(store::Store& store, RunnerOptions options)
    : store_(store), options_(std::move(options)) {}

JobRunner::~JobRunner() { Stop(); }

void JobRunner::Register(const std::string& kind, std::shared_ptr<JobHandler> handler) {
  handlers_[kind] = std::move(handler);
}

// Claims are released before the first worker exists; afterwards the same call would also end the
// leases of live jobs. Stop is final, because nothing clears `stopping_` and workers started later
// would return at once.
Status JobRunner::Start() {
  auto released =
      store_.With([](store::ModelStore& models) { return ReleaseOrphanedClaims(models.db()); });
  if (!released) return released;
  // A setting of 0 or less still gives one worker.
  const int n = std::max(1, options_.workers);
  for (int i = 0; i < n; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  return Status::Ok();
}

void JobRunner::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The vector is emptied after the joins, so the destructor's Stop after an explicit one finds
  // nothing to join.
  for (auto& t : workers_) {
    if (t.joinable()) t.join();
  }
  workers_.clear();
}

void JobRunner::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  wake_.notify_one();
}

void JobRunner::WorkerLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    auto ran = RunOne();
    if (!ran) std::cerr << "[jobs] " << ran.error().message << "\n";
    // After a job the next one is tried at once. An empty queue or an error leads to the wait, so
    // a failing store is not hammered in a tight loop.
    if (ran.ok() && *ran) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    // A Wake that came while this worker was busy left `woken_` set, so the wait returns
    // immediately and the new job is not left until the next poll.
    wake_.wait_for(lock, options_.idle_poll, [this] { return stopping_ || woken_; });
    woken_ = false;
  }
}

void JobRunner::NoteFinished() {
  {
    // The counter is atomic, yet it changes under the mutex: otherwise WaitForFinished could test
    // the old value and miss the notification before it sleeps.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.fetch_add(1);
  }
  finished_cv_.notify_all();
}

bool JobRunner::WaitForFinished(std::int64_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return finished_cv_.wait_for(lock, timeout, [&] { return finished_.load() >= n; });
}

Status JobRunner::GiveUp(store::ModelStore& models, const Job& job, const std::string& message) {
  std::cerr << "[jobs] " << job.kind << " job for " << job.subject_id << " failed: " << message
            << "\n";
  auto handler = handlers_.find(job.kind);
  // Without a handler nobody can update the subject; Ok still lets the queue mark the job failed.
  if (handler == handlers_.end()) return Status::Ok();
  return handler->second->GiveUp(models, job, message);
}

Result<bool> JobRunner::RunOne() {
  int exhausted = 0;
  auto claimed = store_.With([&](store::ModelStore& models) {
    return Claim(models.db(), options_.clock(), options_.lease.count(),
                 [&](const Job& job, const std::string& why) {
                   ++exhausted;
                   return GiveUp(models, job, why);
                 });
  });
  for (int i = 0; i < exhausted; ++i) NoteFinished();
  if (!claimed) return claimed.error();
  // True although no handler ran when Claim failed exhausted jobs, so the worker looks again
  // without waiting.
  if (!claimed->has_value()) return exhausted > 0;
  const Job job = std::move(**claimed);

  auto handler = handlers_.find(job.kind);
  Status outcome = handler == handlers_.end()
                       ? Status(Error::InvalidArgument("no handler for job kind " + job.kind))
                       : Status::Ok();
  if (outcome.ok()) {
    JobContext context(store_, job, options_);
    outcome = handler->second->Run(context);
  }
  const std::int64_t now = options_.clock();
  if (outcome.ok()) {
    auto finished =
        store_.With([&](store::ModelStore& models) { return Finish(models.db(), job, now); });
    if (!finished) return finished.error();
    NoteFinished();
    return true;
  }
  const auto code = outcome.error().code;
  // A missing handler yields kInvalidArgument above, so such a job fails on its first attempt.
  const bool permanent = code == ErrorCode::kInvalidArgument || code == ErrorCode::kNotFound;
  auto failed = store_.With([&](store::ModelStore& models) {
    return Fail(models.db(), job, outcome.error().message, permanent, now, BackoffMs(job.attempts),
                [&](const Job& j, const std::string& why) { return GiveUp(models, j, why); });
  });
  if (!failed) return failed.error();
  if (*failed) NoteFinished();
  return true;
}

}  // namespace tavrimo::jobs
