#pragma once
// Tables that some operations keep beside the records (what a release package froze and its
// links, guest links of outside appeals officers, which sign-in session a device is). They are
// created with the store's own tables, once when the store opens, each under its own migration
// scope; the operations only read and write them.

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store {

Status MigrateFeatureTables(db::Database& db);

}  // namespace tavrimo::store
