#pragma once
// The HTTP/WebSocket front: one listener, one session per connection, each on its own strand.
//
// Limits, so that no caller can take the server down for the others:
// - connections: at most `max_connections` (lowered to fit the process's file-descriptor
//   limit); past it a few more are accepted only to answer /health and refuse the rest with
//   503, and beyond those accepting pauses until a connection closes. When the system runs out
//   of descriptors anyway, accepting backs off instead of spinning.
// - bodies: each route has its own limit (413 past it), the server's default otherwise.
// - time: a request must keep moving (`idle_timeout` without a byte read or written ends it)
//   and finish (`request_timeout` for reading a whole request, and again for writing a whole
//   answer). Time spent computing the answer counts against neither.
// - work: routes marked `on_worker` run on a bounded worker pool, so slow work (GraphQL,
//   password hashing, mail, text recognition) never holds an I/O thread; with more than
//   `max_queued_requests` waiting, new ones get 503.

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "http/router.h"

namespace tavrimo::http {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8787;            // 0 picks a free port
  std::size_t body_limit = 64u * 1024u;  // routes without a limit of their own
  int threads = 2;                       // I/O threads
  int worker_threads = 4;
  std::size_t max_queued_requests = 256;
  std::size_t max_connections = 4096;
  std::chrono::milliseconds idle_timeout{std::chrono::seconds(60)};
  std::chrono::milliseconds request_timeout{std::chrono::minutes(10)};
  /// Reverse proxies whose X-Forwarded-For names the client (IP addresses). Empty: none.
  std::vector<std::string> trusted_proxies;
};

/// The connection limit that fits a descriptor limit: some descriptors stay free for the
/// database, files, mail and the connections accepted past the limit to answer /health.
std::size_t ConnectionLimitFor(std::size_t wanted, std::size_t descriptor_limit);

class Server {
 public:
  Server(ServerOptions options, std::shared_ptr<const Router> router);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Binds and starts accepting. Answers the bound port.
  Result<unsigned short> Listen();
  /// Runs the I/O threads until Stop() (or SIGINT/SIGTERM when `handle_signals`).
  void Run(bool handle_signals);
  void Stop();
  boost::asio::io_context& io() { return io_; }

  /// Connections open now (HTTP and upgraded). For tests and diagnostics.
  std::size_t ConnectionCount() const;
  /// The connection limit in force (after fitting it to the descriptor limit).
  std::size_t ConnectionLimit() const;

  struct Listener;  // internal: the acceptor and what its sessions share

 private:
  ServerOptions options_;
  std::shared_ptr<const Router> router_;
  boost::asio::io_context io_;
  boost::asio::thread_pool workers_;  // after io_: joined before io_ goes away
  std::shared_ptr<Listener> listener_;
};

/// Splits "HOST:PORT" (IPv4, name, or "[v6]:PORT"). Rejects a missing or bad port.
Result<std::pair<std::string, unsigned short>> ParseListenAddress(const std::string& text);

}  // namespace tavrimo::http
