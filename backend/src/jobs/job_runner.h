#pragma once
// Runs the jobs of the `jobs` table on a bounded pool of worker threads. Each worker claims one
// ready job (under the store's writer lock, briefly), runs its handler with no lock held, and
// records the outcome. Idle workers wait for a wake-up or the poll interval, so jobs written by
// any part of the server (or another process sharing the database) are picked up.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jobs/job_queue.h"
#include "store/store.h"

namespace tavrimo::jobs {

class JobContext;

/// What a job kind does. Run must be idempotent: a job may run again after a crash or an
/// expired claim. An error is retried with back-off, except kInvalidArgument and kNotFound,
/// which are final (the input itself is wrong or gone).
class JobHandler {
 public:
  virtual ~JobHandler() = default;
  virtual Status Run(JobContext& context) = 0;
  /// Called inside the transaction that marks the job failed for good: record on the subject
  /// why its work did not happen (e.g. scan state `error`). Must not fail on a missing subject.
  virtual Status GiveUp(store::ModelStore& models, const Job& job, const std::string& message) = 0;
};

struct RunnerOptions {
  int workers = 2;
  std::chrono::milliseconds lease{5 * 60 * 1000};  // a claim lasts this long without heartbeats
  std::chrono::milliseconds idle_poll{1000};
  MsClock clock = SystemMsClock();
};

class JobContext {
 public:
  JobContext(store::Store& store, const Job& job, const RunnerOptions& options)
      : store_(store), job_(job), options_(options) {}
  const Job& job() const { return job_; }
  store::Store& store() { return store_; }
  std::int64_t NowMs() const { return options_.clock(); }
  /// Extends the claim. False when it is no longer held: the handler should stop.
  bool Heartbeat();

 private:
  store::Store& store_;
  const Job& job_;
  const RunnerOptions& options_;
};

class JobRunner {
 public:
  JobRunner(store::Store& store, RunnerOptions options);
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  void Register(const std::string& kind, std::shared_ptr<JobHandler> handler);

  /// Ends the claims a previous run of this server left behind (the store has one server),
  /// then starts the workers.
  Status Start();
  /// Stops taking jobs and joins the workers (a running job finishes first).
  void Stop();
  /// Wakes an idle worker (after writing a job).
  void Wake();

  /// Runs one ready job on the calling thread. False when none was ready.
  Result<bool> RunOne();

  /// Jobs finished (done or failed for good) since construction.
  std::int64_t finished() const { return finished_.load(); }
  /// Waits until at least `n` jobs have finished; false when `timeout` passed first.
  bool WaitForFinished(std::int64_t n, std::chrono::milliseconds timeout);

 private:
  void WorkerLoop();
  Status GiveUp(store::ModelStore& models, const Job& job, const std::string& message);
  void NoteFinished();

  store::Store& store_;
  RunnerOptions options_;
  std::map<std::string, std::shared_ptr<JobHandler>> handlers_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_cv_;
  bool stopping_ = false;
  bool woken_ = false;
  std::atomic<std::int64_t> finished_{0};
};

}  // namespace tavrimo::jobs
