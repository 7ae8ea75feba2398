/*
 * Creates the tables for jobs, search and schedules by passing numbered steps to db::Migrate, each
 * list under its own scope name. The CREATE statements have no IF NOT EXISTS, so repeated calls
 * rely on applied steps being skipped, and a schema change belongs in a new numbered step.
 */
#include "store/background_tables.h"

#include <vector>

namespace tavrimo::store {

Status MigrateJobTables(db::Database& db) {
  // jobs_one_live allows one queued or running row per kind, tenant and subject, with no limit on
  // finished ones. A second request for a running job therefore cannot be a new row; the rerun
  // column can hold it.
  static const std::vector<db::Migration> kMigrations = {
      {1,
       "CREATE TABLE jobs ("
       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
       " kind TEXT NOT NULL, tenant_id TEXT NOT NULL, subject_id TEXT NOT NULL,"
       " payload_json TEXT NOT NULL DEFAULT '{}',"
       " state TEXT NOT NULL DEFAULT 'queued',"  // queued | running | done | failed
       " attempts INTEGER NOT NULL DEFAULT 0, max_attempts INTEGER NOT NULL,"
       " run_after_ms INTEGER NOT NULL,"
       " claim_token TEXT, claim_expires_ms INTEGER,"
       " rerun INTEGER NOT NULL DEFAULT 0,"  // asked for again while running
       " last_error TEXT, created_ms INTEGER NOT NULL, finished_ms INTEGER);"
       "CREATE UNIQUE INDEX jobs_one_live ON jobs(kind, tenant_id, subject_id)"
       " WHERE state IN ('queued', 'running');"
       "CREATE INDEX jobs_ready ON jobs(state, run_after_ms);"},
      // Agencies take turns at the workers (see jobs::Claim): when each was last served.
      {2,
       "CREATE TABLE job_turns (tenant_id TEXT PRIMARY KEY, turn INTEGER NOT NULL);"
       "CREATE INDEX jobs_tenant_state ON jobs(tenant_id, state);"},
  };
  return db::Migrate(db, "jobs", kMigrations);
}

Status MigrateSearchTables(db::Database& db) {
  // search_text has no tenant column: its rowid must equal search_docs.doc, and AUTOINCREMENT
  // keeps a deleted number from returning. The tokenizer folds case and accents, so "resume" finds
  // "Résumé".
  static const std::vector<db::Migration> kMigrations = {
      {1,
       "CREATE TABLE search_docs (doc INTEGER PRIMARY KEY AUTOINCREMENT, tenant_id TEXT NOT NULL,"
       " request_id TEXT NOT NULL, file_id TEXT NOT NULL, file_name TEXT NOT NULL, UNIQUE "
       "(tenant_id, file_id));"
       "CREATE INDEX search_docs_request ON search_docs(tenant_id, request_id);"
       "CREATE VIRTUAL TABLE search_text USING fts5(name, body, tokenize = 'unicode61 "
       "remove_diacritics 2');"},
  };
  return db::Migrate(db, "search", kMigrations);
}

Status MigrateScheduleTables(db::Database& db) {
  // With due_date in the key of reminders_sent, an item moved from the 10th to the 17th can be
  // recorded again, but not twice for the same date.
  static const std::vector<db::Migration> kMigrations = {
      {1,
       "CREATE TABLE scheduled_events (tenant_id TEXT NOT NULL, day TEXT NOT NULL, kind TEXT NOT "
       "NULL,"
       " subject_id TEXT NOT NULL, PRIMARY KEY (tenant_id, day, kind, subject_id));"
       "CREATE TABLE scheduled_runs (tenant_id TEXT NOT NULL, day TEXT NOT NULL, PRIMARY KEY "
       "(tenant_id, day));"},
      // One reminder per item, threshold and due date (store/reminder_log.h); the per-day log
      // above sent an overdue item again every business day.
      {2,
       "CREATE TABLE reminders_sent (tenant_id TEXT NOT NULL, kind TEXT NOT NULL,"
       " subject_id TEXT NOT NULL, due_date TEXT NOT NULL,"
       " PRIMARY KEY (tenant_id, kind, subject_id, due_date));"
       "DROP TABLE scheduled_events;"},
  };
  return db::Migrate(db, "schedule", kMigrations);
}

Status MigrateBackgroundTables(db::Database& db) {
  // The first failure stops the chain, leaving the later scopes untouched.
  if (auto s = MigrateJobTables(db); !s) return s;
  if (auto s = MigrateSearchTables(db); !s) return s;
  return MigrateScheduleTables(db);
}

}  // namespace tavrimo::store
