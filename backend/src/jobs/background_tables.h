#pragma once
// The tables of the background work (job queue, search index, scheduled events), each under its
// own migration scope; created with the data store's own tables.

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::jobs {

Status MigrateBackgroundTables(db::Database& db);

}  // namespace tavrimo::jobs
