#pragma once
// Read-only connections to the data store's database file, kept for reuse. In WAL mode every
// reader sees the last committed state and neither waits for the writer nor holds it up, so
// reads run side by side on all cores while writes stay serialised on the store's one writer.

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "graphql/schema.h"
#include "store/model_store.h"

namespace tavrimo::store {

class ReaderPool {
 public:
  ReaderPool(std::filesystem::path file, const graphql::Schema& schema, PageTokenSigner signer)
      : file_(std::move(file)), schema_(schema), signer_(std::move(signer)) {}

  /// One connection with its model store; not movable, since the store refers to the connection.
  struct Reader {
    Reader(db::Database connection, const graphql::Schema& schema, PageTokenSigner signer)
        : db(std::move(connection)), models(db, schema, std::move(signer)) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    db::Database db;
    ModelStore models;
  };

  /// Hands a reader back to the pool when it goes out of scope.
  class Lease {
   public:
    Lease(ReaderPool& pool, std::unique_ptr<Reader> reader)
        : pool_(&pool), reader_(std::move(reader)) {}
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    ~Lease() {
      if (reader_) pool_->Return(std::move(reader_));
    }
    ModelStore& models() { return reader_->models; }

   private:
    ReaderPool* pool_;
    std::unique_ptr<Reader> reader_;
  };

  /// An idle reader, or a newly opened one when all are busy.
  Result<Lease> Acquire();

 private:
  void Return(std::unique_ptr<Reader> reader);

  // More idle connections than threads that read at once would only hold memory.
  static constexpr std::size_t kMaxIdle = 8;

  std::filesystem::path file_;
  const graphql::Schema& schema_;
  PageTokenSigner signer_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Reader>> idle_;
};

}  // namespace tavrimo::store
