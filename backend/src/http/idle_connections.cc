/*
 * Files idle connections under growing tickets, so the map's first entry is the one idle longest;
 * Busy and CloseOldest both remove entries under the mutex.
 */
#include "http/idle_connections.h"

namespace tavrimo::http {

std::uint64_t IdleConnections::Idle(std::function<void(std::uint64_t)> close) {
  std::lock_guard lock(mutex_);
  const std::uint64_t ticket = ++next_;
  idle_.emplace(ticket, std::move(close));
  return ticket;
}

void IdleConnections::Busy(std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  idle_.erase(ticket);
}

bool IdleConnections::CloseOldest() {
  std::function<void(std::uint64_t)> close;
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    if (idle_.empty()) return false;
    ticket = idle_.begin()->first;
    close = std::move(idle_.begin()->second);
    idle_.erase(idle_.begin());
  }
  // Runs after the lock is released, so `close` may call back into this object without deadlock.
  close(ticket);
  return true;
}

std::size_t IdleConnections::Count() {
  std::lock_guard lock(mutex_);
  return idle_.size();
}

}  // namespace tavrimo::http
