#pragma once
// The connections that are waiting for a request and doing nothing else, oldest first. When the
// server is full (or out of descriptors) it closes the oldest of these to make room instead of
// pausing: otherwise a crowd of silent connections keeps every newcomer, the health check
// included, waiting in the kernel's queue until they time out.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace tavrimo::http {

class IdleConnections {
 public:
  /// Notes a connection as idle; `close` ends it, given the ticket (from any thread; it must
  /// only post the work to the connection's own executor). Answers the ticket Busy takes.
  std::uint64_t Idle(std::function<void(std::uint64_t)> close);
  /// The connection of `ticket` is no longer idle (or is gone); a ticket already shed is fine.
  void Busy(std::uint64_t ticket);
  /// Closes the connection idle longest; false when none is idle.
  bool CloseOldest();
  std::size_t Count();

 private:
  std::mutex mutex_;
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, std::function<void(std::uint64_t)>> idle_;  // by ticket: oldest first
};

}  // namespace tavrimo::http
