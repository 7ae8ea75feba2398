/*
 * Builds a store in a fixed order: token signer, database, the server's own tables, model tables,
 * unique indexes and, for a file, the reader pool. The first step that fails returns its error and
 * no store is handed out. All of this happens before any caller holds the store, so it runs
 * without taking the lock.
 */
#include "store/store.h"

#include "store/background_tables.h"
#include "store/calendar_feeds.h"
#include "store/feature_tables.h"
#include "store/purge_log.h"
#include "store/unique_keys.h"

namespace tavrimo::store {

// ModelStore is built on references to the database and schema. Both live on the heap, and both
// members are declared before models_, so they are made first and destroyed after it.
Store::Store(std::shared_ptr<const graphql::Schema> schema, db::Database db, PageTokenSigner signer)
    : schema_(std::move(schema)),
      db_(std::make_unique<db::Database>(std::move(db))),
      models_(std::make_unique<ModelStore>(*db_, *schema_, std::move(signer))) {}

Status Store::MigrateOwnTables(db::Database& db) {
  // Counters behind allocateDisplayId: one row per tenant and year.
  static const std::vector<db::Migration> kMigrations = {
      {1,
       "CREATE TABLE display_id_counters (tenant_id TEXT NOT NULL, year TEXT NOT NULL,"
       " last INTEGER NOT NULL, PRIMARY KEY (tenant_id, year))"},
  };
  if (auto s = db::Migrate(db, "data", kMigrations); !s) return s;
  if (auto s = MigrateFeatureTables(db); !s) return s;
  if (auto s = MigrateCalendarFeedTables(db); !s) return s;
  if (auto s = MigratePurgeTables(db); !s) return s;
  return MigrateBackgroundTables(db);
}

Result<std::unique_ptr<Store>> Store::Open(const std::filesystem::path& data_dir,
                                           std::shared_ptr<const graphql::Schema> schema) {
  auto signer = PageTokenSigner::OpenOrCreate(data_dir);
  if (!signer) return signer.error();
  auto db = db::Database::Open(data_dir / "tavrimo.db");
  if (!db) return db.error();
  if (auto s = MigrateOwnTables(*db); !s) return s.error();
  // Copied before the signer is moved into the store. Writer and pooled readers thus share one
  // key, and a token signed on one connection verifies on another.
  PageTokenSigner reader_signer = *signer;
  auto store =
      std::make_unique<Store>(std::move(schema), std::move(db).value(), std::move(signer).value());
  if (auto s = store->models_->Migrate(); !s) return s.error();
  // Runs after the model migration because it indexes columns of the model tables.
  if (auto s = EnsureUniqueKeys(*store->db_, *store->schema_); !s) return s.error();
  // Readers open only after the tables exist, so they never see a schema change.
  store->readers_ = std::make_unique<ReaderPool>(data_dir / "tavrimo.db", *store->schema_,
                                                 std::move(reader_signer));
  return store;
}

Result<std::unique_ptr<Store>> Store::OpenInMemory(std::shared_ptr<const graphql::Schema> schema,
                                                   std::string token_key) {
  auto db = db::Database::OpenInMemory();
  if (!db) return db.error();
  if (auto s = MigrateOwnTables(*db); !s) return s.error();
  // No reader pool is made here, so readers_ stays null and Read() falls through to With().
  auto store = std::make_unique<Store>(std::move(schema), std::move(db).value(),
                                       PageTokenSigner(std::move(token_key)));
  if (auto s = store->models_->Migrate(); !s) return s.error();
  if (auto s = EnsureUniqueKeys(*store->db_, *store->schema_); !s) return s.error();
  return store;
}

}  // namespace tavrimo::store
