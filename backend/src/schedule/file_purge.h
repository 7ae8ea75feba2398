#pragma once
// Delete-after-closing: an agency in the short-custody mode with a delete-after time (30, 60 or
// 90 days) has the bytes of a closed request's files deleted once that many days have passed
// since the request closed (UTC dates). Never a file on hold, a file of a held request, or any
// file while the whole agency is on hold. Each deleted file keeps its record with `purgedAt`
// and gets one `file.purged` audit event.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/result.h"
#include "objects/object_store.h"
#include "store/store.h"

namespace tavrimo::schedule {

struct PurgeOptions {
  std::function<std::chrono::system_clock::time_point()> now = [] {
    return std::chrono::system_clock::now();
  };
  std::chrono::milliseconds poll{std::chrono::hours(1)};
  /// Called after the deletions are recorded and before any bytes are removed (a fault-injection
  /// point for crash tests; empty in the server). Returning false stops the run there.
  std::function<bool()> before_removal;
};

/// The days after closing of a `retentionDays` value (`d30`, `d60`, `d90`), else 0 (not set).
int DeleteAfterDays(const std::string& retention_days);

class FilePurger {
 public:
  FilePurger(store::Store& store, objects::ObjectStore& objects, PurgeOptions options = {});
  ~FilePurger();
  FilePurger(const FilePurger&) = delete;
  FilePurger& operator=(const FilePurger&) = delete;

  /// One pass over every agency: records the deletions now due, then removes the bytes of every
  /// recorded deletion still pending. Answers how many files were newly recorded as deleted.
  Result<int> RunDue();

  void Start();
  void Stop();

 private:
  Result<int> RecordDue(const std::string& tenant_id);
  Status RemovePendingBytes();

  store::Store& store_;
  objects::ObjectStore& objects_;
  PurgeOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tavrimo::schedule
