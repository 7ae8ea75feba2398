/*
 * Migrates the job, search and schedule tables in that order, returning the first error without
 * trying the rest.
 */
#include "jobs/background_tables.h"

#include "jobs/job_queue.h"
#include "schedule/deadline_scheduler.h"
#include "search/search_index.h"

namespace tavrimo::jobs {

Status MigrateBackgroundTables(db::Database& db) {
  if (auto s = MigrateJobTables(db); !s) return s;
  if (auto s = search::MigrateSearchTables(db); !s) return s;
  return schedule::MigrateScheduleTables(db);
}

}  // namespace tavrimo::jobs
