#pragma once
// The data store: the SQLite database DATA/tavrimo.db (WAL), the model tables, and the lock that
// serialises access to its writer connection. Every change goes through With(), which holds the
// lock for the duration of the callback, so a callback may run a whole transaction. Callbacks
// that only read may use Read(), which runs them on a pooled read-only connection beside the
// writer and other readers.

#include <filesystem>
#include <memory>
#include <mutex>

#include "core/result.h"
#include "db/sqlite.h"
#include "graphql/schema.h"
#include "store/model_store.h"
#include "store/reader_pool.h"

namespace tavrimo::store {

class Store {
 public:
  /// Opens (creating) DATA/tavrimo.db and migrates the model tables.
  static Result<std::unique_ptr<Store>> Open(const std::filesystem::path& data_dir,
                                             std::shared_ptr<const graphql::Schema> schema);
  /// A private in-memory store (tests).
  static Result<std::unique_ptr<Store>> OpenInMemory(std::shared_ptr<const graphql::Schema> schema,
                                                     std::string token_key = std::string(32, 'k'));

  template <typename F>
  auto With(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(*models_);
  }

  /// Runs `f` on a read-only connection (any write in it fails). It sees every transaction
  /// committed before it started. A store in memory has one connection only: there this is With.
  template <typename F>
  auto Read(F&& f) {
    if (readers_ != nullptr) {
      auto lease = readers_->Acquire();
      if (lease) return f(lease->models());
      // A connection that cannot be opened (descriptor limit) leaves the writer to do the read.
    }
    return With(std::forward<F>(f));
  }

  const graphql::Schema& schema() const { return *schema_; }
  std::shared_ptr<const graphql::Schema> shared_schema() const { return schema_; }

  /// Use Open or OpenInMemory; public only for make_unique.
  Store(std::shared_ptr<const graphql::Schema> schema, db::Database db, PageTokenSigner signer);

 private:
  static Status MigrateOwnTables(db::Database& db);

  std::shared_ptr<const graphql::Schema> schema_;
  std::mutex mutex_;
  std::unique_ptr<db::Database> db_;
  std::unique_ptr<ModelStore> models_;
  std::unique_ptr<ReaderPool> readers_;  // null for a store in memory
};

}  // namespace tavrimo::store
