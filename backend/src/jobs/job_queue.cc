/*
 * Keeps background jobs in a database table and moves them between queued, running, done and
 * failed. Enqueue adds a row, Claim hands one out with a fresh token and a lease, Heartbeat
 * extends the lease, and Finish or Fail ends the run. Those last three match on the token, so a
 * worker whose job has since been claimed again changes nothing. Because an expired lease makes a
 * job claimable again, its work may run more than once.
 */
#include "jobs/job_queue.h"

#include <algorithm>
#include <chrono>

#include "store/ids.h"

namespace tavrimo::jobs {

using json = nlohmann::json;

// Wall-clock time is used because these values are stored in the table and must still compare
// correctly after a restart.
MsClock SystemMsClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

Status Enqueue(db::Database& db, const JobSpec& spec, std::int64_t now_ms) {
  if (spec.kind.empty() || spec.tenant_id.empty() || spec.subject_id.empty()) {
    return Error::InvalidArgument("a job needs a kind, a tenant and a subject");
  }
  // A running job of the same subject works on what it read before this change: run it again.
  if (auto s = db.Exec("UPDATE jobs SET rerun = 1 WHERE kind = ? AND tenant_id = ? AND subject_id "
                       "= ? AND state = 'running'",
                       {spec.kind, spec.tenant_id, spec.subject_id});
      !s) {
    return s;
  }
  // Changes() refers to the UPDATE just above, so no statement may come between. When a running
  // job was marked, no row is inserted: Finish queues the existing one again, with the payload it
  // already has.
  if (db.Changes() > 0) return Status::Ok();
  // OR IGNORE passes over a row that would break a uniqueness rule, and that still counts as
  // success. An attempt limit below 1 is stored as 1, and a `run_after_ms` of 0 or less means now.
  return db.Exec(
      "INSERT OR IGNORE INTO jobs (kind, tenant_id, subject_id, payload_json, max_attempts, "
      "run_after_ms, created_ms)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)",
      {spec.kind, spec.tenant_id, spec.subject_id, spec.payload.dump(),
       std::int64_t{std::max(1, spec.max_attempts)},
       spec.run_after_ms > 0 ? spec.run_after_ms : now_ms, now_ms});
}

namespace {

// Reads columns by position, so it must stay in step with kJobColumns.
Job ReadJob(const db::Row& row) {
  Job job;
  job.id = std::get<std::int64_t>(row[0]);
  job.kind = std::get<std::string>(row[1]);
  job.tenant_id = std::get<std::string>(row[2]);
  job.subject_id = std::get<std::string>(row[3]);
  job.payload = json::parse(std::get<std::string>(row[4]), nullptr, false);
  // An unreadable payload becomes an empty object, so one bad row does not stop Claim.
  if (job.payload.is_discarded()) job.payload = json::object();
  job.attempts = static_cast<int>(std::get<std::int64_t>(row[5]));
  job.max_attempts = static_cast<int>(std::get<std::int64_t>(row[6]));
  return job;
}

// Claim appends `state` after these seven and reads it at index 7; adding a column here moves that
// index.
constexpr const char* kJobColumns =
    "id, kind, tenant_id, subject_id, payload_json, attempts, max_attempts";

}  // namespace

Result<std::optional<Job>> Claim(db::Database& db, std::int64_t now_ms, std::int64_t lease_ms,
                                 const GiveUpFn& give_up) {
  auto tx = db::Transaction::Begin(db);
  if (!tx) return tx.error();
  // Another pass follows only after a job was given up. That row is then failed and cannot be
  // picked again, so the loop ends with a claim or with no ready work.
  for (;;) {
    // One agency's flood of work must not starve another's: among the agencies with ready
    // work, the one with the fewest jobs running now goes first, and among equals the one
    // served longest ago. Within an agency, the oldest job first.
    auto tenant = db.QueryOne(
        "SELECT r.tenant_id FROM (SELECT DISTINCT tenant_id FROM jobs"
        " WHERE (state = 'queued' AND run_after_ms <= ?1)"
        " OR (state = 'running' AND claim_expires_ms <= ?1)) r"
        " LEFT JOIN job_turns t ON t.tenant_id = r.tenant_id"
        " ORDER BY (SELECT COUNT(*) FROM jobs j WHERE j.tenant_id = r.tenant_id"
        " AND j.state = 'running' AND j.claim_expires_ms > ?1),"
        " COALESCE(t.turn, 0), r.tenant_id LIMIT 1",
        {now_ms});
    // A tenant without a turn yet counts as turn 0 and so precedes those already served when their
    // running counts are equal.
    if (!tenant) return tenant.error();
    if (!tenant->has_value()) break;
    const std::string tenant_id = std::get<std::string>((**tenant)[0]);
    auto row =
        db.QueryOne(std::string("SELECT ") + kJobColumns + ", state FROM jobs" +
                        " WHERE tenant_id = ?2 AND ((state = 'queued' AND run_after_ms <= ?1)"
                        " OR (state = 'running' AND claim_expires_ms <= ?1))"
                        " ORDER BY run_after_ms, id LIMIT 1",
                    {now_ms, tenant_id});
    if (!row) return row.error();
    if (!row->has_value()) break;
    Job job = ReadJob(**row);
    const bool lease_ran_out = std::get<std::string>((**row)[7]) == "running";
    // With max_attempts 3, a lease lost on attempt 2 leads to a third claim, while one lost on
    // attempt 3 ends here.
    if (lease_ran_out && job.attempts >= job.max_attempts) {
      // Its last attempt died with its worker (a crash every time): give up rather than loop.
      if (auto s =
              db.Exec("UPDATE jobs SET state = 'failed', claim_token = NULL, last_error = ?, "
                      "finished_ms = ?"
                      " WHERE id = ?",
                      {std::string("the worker stopped during every attempt"), now_ms, job.id});
          !s) {
        return s.error();
      }
      // Runs before the commit, so an error from it returns with the failed state still
      // uncommitted.
      if (auto s = give_up(job, "the worker stopped during every attempt"); !s) return s.error();
      continue;
    }
    // The new token shuts out a former holder, whose later Heartbeat, Finish or Fail no longer
    // matches the row.
    job.claim_token = store::RandomHex(12);
    // The attempt is counted before the work starts, so a crash uses one up as well.
    job.attempts += 1;
    if (auto s = db.Exec(
            "UPDATE jobs SET state = 'running', attempts = ?, claim_token = ?, claim_expires_ms = ?"
            " WHERE id = ?",
            {std::int64_t{job.attempts}, job.claim_token, now_ms + lease_ms, job.id});
        !s) {
      return s.error();
    }
    // The tenant moves behind all others: with turns A 4 and B 7, serving A sets its turn to 8.
    if (auto s = db.Exec("INSERT INTO job_turns (tenant_id, turn) VALUES (?1,"
                         " (SELECT COALESCE(MAX(turn), 0) + 1 FROM job_turns))"
                         " ON CONFLICT(tenant_id) DO UPDATE SET turn = excluded.turn",
                         {job.tenant_id});
        !s) {
      return s.error();
    }
    if (auto s = tx->Commit(); !s) return s.error();
    return std::optional<Job>(std::move(job));
  }
  // Committing matters even without a claim, since the loop may have marked jobs failed.
  if (auto s = tx->Commit(); !s) return s.error();
  return std::optional<Job>();
}

Result<bool> Heartbeat(db::Database& db, const Job& job, std::int64_t now_ms,
                       std::int64_t lease_ms) {
  if (auto s = db.Exec("UPDATE jobs SET claim_expires_ms = ? WHERE id = ? AND state = 'running' "
                       "AND claim_token = ?",
                       {now_ms + lease_ms, job.id, job.claim_token});
      !s) {
    return s.error();
  }
  // False tells the worker that the job is no longer its own. A late heartbeat still renews an
  // expired lease if nobody has claimed the job since.
  return db.Changes() > 0;
}

Result<bool> Finish(db::Database& db, const Job& job, std::int64_t now_ms) {
  // Asked for again while it ran: queue it once more, with a fresh attempt budget.
  if (auto s = db.Exec(
          "UPDATE jobs SET state = 'queued', rerun = 0, attempts = 0, claim_token = NULL,"
          " run_after_ms = ? WHERE id = ? AND state = 'running' AND claim_token = ? AND rerun = 1",
          {now_ms, job.id, job.claim_token});
      !s) {
    return s.error();
  }
  // The rerun case must come first: the UPDATE below ignores `rerun` and would mark the job done,
  // losing the repeated request.
  if (db.Changes() > 0) return true;
  if (auto s = db.Exec(
          "UPDATE jobs SET state = 'done', claim_token = NULL, finished_ms = ?, last_error = NULL"
          " WHERE id = ? AND state = 'running' AND claim_token = ?",
          {now_ms, job.id, job.claim_token});
      !s) {
    return s.error();
  }
  return db.Changes() > 0;
}

// Answers true only when this call ended the job for good; a scheduled retry and a lost claim both
// give false.
Result<bool> Fail(db::Database& db, const Job& job, const std::string& message, bool permanent,
                  std::int64_t now_ms, std::int64_t retry_after_ms, const GiveUpFn& give_up) {
  auto tx = db::Transaction::Begin(db);
  if (!tx) return tx.error();
  // `attempts` already includes the current run, so 3 of 3 leaves no retry.
  const bool last = permanent || job.attempts >= job.max_attempts;
  if (last) {
    if (auto s = db.Exec(
            "UPDATE jobs SET state = 'failed', claim_token = NULL, last_error = ?, finished_ms = ?"
            " WHERE id = ? AND state = 'running' AND claim_token = ?",
            {message, now_ms, job.id, job.claim_token});
        !s) {
      return s.error();
    }
  } else if (auto s = db.Exec("UPDATE jobs SET state = 'queued', claim_token = NULL, last_error = "
                              "?, run_after_ms = ?"
                              " WHERE id = ? AND state = 'running' AND claim_token = ?",
                              {message, now_ms + retry_after_ms, job.id, job.claim_token});
             !s) {
    return s.error();
  }
  // Read before give_up runs statements of its own. If the claim was lost, no row changed and
  // give_up is not called.
  const bool failed = last && db.Changes() > 0;
  if (failed) {
    if (auto s = give_up(job, message); !s) return s.error();
  }
  if (auto s = tx->Commit(); !s) return s.error();
  return failed;
}

// Sets every running job's lease to expired, whoever holds it, so call it only while no worker is
// active. Attempt counts stay, so Claim gives up those already at their limit.
Status ReleaseOrphanedClaims(db::Database& db) {
  return db.Exec("UPDATE jobs SET claim_expires_ms = 0 WHERE state = 'running'");
}

std::int64_t BackoffMs(int attempts) {
  constexpr std::int64_t kBase = 5'000;
  constexpr std::int64_t kMax = 10 * 60'000;
  // Delays double from 5 s: attempt 2 waits 10 s, attempt 7 waits 320 s, and attempt 8 would reach
  // 640 s but is held to 600 s. The clamp keeps the shift from going negative or overflowing.
  const int shift = std::clamp(attempts - 1, 0, 20);
  return std::min(kMax, kBase << shift);
}

Result<JobCounts> CountJobs(db::Database& db, const std::string& kind) {
  auto rows = db.Query("SELECT state, COUNT(*) FROM jobs WHERE kind = ? GROUP BY state", {kind});
  if (!rows) return rows.error();
  JobCounts counts;
  // A state without rows is absent from the result, so its count keeps the initial value.
  for (const auto& row : *rows) {
    const auto& state = std::get<std::string>(row[0]);
    const auto n = std::get<std::int64_t>(row[1]);
    if (state == "queued") counts.queued = n;
    if (state == "running") counts.running = n;
    if (state == "done") counts.done = n;
    if (state == "failed") counts.failed = n;
  }
  return counts;
}

}  // namespace tavrimo::jobs
