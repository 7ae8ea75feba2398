/*
 * Reuses the reader returned last and opens a new connection when none is idle.
 */
#include "store/reader_pool.h"

namespace tavrimo::store {

Result<ReaderPool::Lease> ReaderPool::Acquire() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!idle_.empty()) {
      auto reader = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(reader));
    }
  }
  // Opened outside the lock, so a slow open does not hold up threads taking or returning readers.
  auto connection = db::Database::OpenReader(file_);
  if (!connection) return connection.error();
  return Lease(*this, std::make_unique<Reader>(std::move(connection).value(), schema_, signer_));
}

void ReaderPool::Return(std::unique_ptr<Reader> reader) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (idle_.size() < kMaxIdle) idle_.push_back(std::move(reader));
}

}  // namespace tavrimo::store
