#pragma once
// The HTTP/WebSocket front: one listener, one session per connection, each on its own strand.
// Every session has a body limit and an idle timeout.

#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <memory>
#include <string>

#include "core/result.h"
#include "http/router.h"

namespace tavrimo::http {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8787;  // 0 picks a free port
  std::size_t body_limit = 64u * 1024u * 1024u;
  int threads = 2;
};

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

 private:
  ServerOptions options_;
  std::shared_ptr<const Router> router_;
  boost::asio::io_context io_;
  struct Listener;
  std::shared_ptr<Listener> listener_;
};

/// Splits "HOST:PORT" (IPv4, name, or "[v6]:PORT"). Rejects a missing or bad port.
Result<std::pair<std::string, unsigned short>> ParseListenAddress(const std::string& text);

}  // namespace tavrimo::http
