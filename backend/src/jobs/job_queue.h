#pragma once
// Durable background jobs as rows of the `jobs` table in the data store. A job is written in the
// same transaction as the change that causes it (an upload, a rescan request, an unpacked
// child), so a committed change always has its job and a rolled-back one never does.
//
// Life of a row: queued → running (claimed with a token and a lease) → done or failed. A claim
// counts as an attempt the moment it is taken, so a job that kills its process every time still
// runs out of attempts and ends `failed` instead of looping. A claim whose lease ran out is
// taken again by the next worker; the side effects of every job kind are idempotent, and a
// finish is accepted only from the holder of the current claim.
//
// All functions take the writer connection; the caller holds the store's lock and, for the
// enqueue functions, is usually inside the transaction of the causing change.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::jobs {

/// Milliseconds since the Unix epoch; replaced in tests.
using MsClock = std::function<std::int64_t()>;
MsClock SystemMsClock();

struct JobSpec {
  std::string kind;  // handler name, e.g. "scan"
  std::string tenant_id;
  std::string subject_id;  // the record the job works on (a FileNode id)
  nlohmann::json payload = nlohmann::json::object();
  int max_attempts = 5;
  std::int64_t run_after_ms = 0;  // 0 → now
};

struct Job {
  std::int64_t id = 0;
  std::string kind;
  std::string tenant_id;
  std::string subject_id;
  nlohmann::json payload;
  int attempts = 0;  // including the current claim
  int max_attempts = 0;
  std::string claim_token;
};

/// Queues a job. At most one queued-or-running job exists per (kind, tenant, subject): asking
/// again while one is queued changes nothing; while one is running, it is marked to run once
/// more after it finishes (its subject changed under it).
Status Enqueue(db::Database& db, const JobSpec& spec, std::int64_t now_ms);

/// Records on a job's subject why its work will not happen (inside the failing transaction).
using GiveUpFn = std::function<Status(const Job&, const std::string& message)>;

/// Takes a ready job (queued and due, or running with an expired lease) and gives it a fresh
/// claim: agencies take turns (fewest running first, then the one served longest ago), and an
/// agency's oldest ready job goes first. nullopt when nothing is ready. A job whose lease ran out
/// after its last attempt is marked failed instead, and `give_up` records why in the same
/// transaction.
Result<std::optional<Job>> Claim(db::Database& db, std::int64_t now_ms, std::int64_t lease_ms,
                                 const GiveUpFn& give_up);

/// Extends the lease of a held claim; false when the claim is no longer held.
Result<bool> Heartbeat(db::Database& db, const Job& job, std::int64_t now_ms,
                       std::int64_t lease_ms);

/// Marks a held job done (or queues it again when it was asked for meanwhile). False when the
/// claim is no longer held (another worker took the job over; its own finish counts).
Result<bool> Finish(db::Database& db, const Job& job, std::int64_t now_ms);

/// Records a failed attempt: queued again after `retry_after_ms`, or, with no attempts left or
/// a permanent error, failed, with `give_up` run in the same transaction. Answers true when the
/// job is now failed for good.
Result<bool> Fail(db::Database& db, const Job& job, const std::string& message, bool permanent,
                  std::int64_t now_ms, std::int64_t retry_after_ms, const GiveUpFn& give_up);

/// At start of a server that is the only user of its database: every running claim belongs to
/// a process that is gone, so its lease ends now.
Status ReleaseOrphanedClaims(db::Database& db);

/// Back-off before attempt `attempts` + 1: 5 s doubling per attempt, at most 10 minutes.
std::int64_t BackoffMs(int attempts);

/// Counts of jobs by state for `kind` (tests, diagnostics).
struct JobCounts {
  std::int64_t queued = 0, running = 0, done = 0, failed = 0;
};
Result<JobCounts> CountJobs(db::Database& db, const std::string& kind);

}  // namespace tavrimo::jobs
