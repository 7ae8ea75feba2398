#pragma once
// The tables of the background work (job queue, search index, scheduled events), each under its
// own migration scope; created with the data store's own tables. Their definitions live here,
// below the modules that use them, so that opening the store needs none of those modules.

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store {

/// The job queue's table (jobs/job_queue.h). Idempotent.
Status MigrateJobTables(db::Database& db);
/// The full-text index of request files (search/search_index.h). Idempotent.
Status MigrateSearchTables(db::Database& db);
/// The days and events the deadline scheduler has handled (schedule/deadline_scheduler.h).
/// Idempotent.
Status MigrateScheduleTables(db::Database& db);

/// All of the above.
Status MigrateBackgroundTables(db::Database& db);

}  // namespace tavrimo::store
