#include "http/server.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

namespace tavrimo::http {
namespace {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr auto kIdleTimeout = std::chrono::seconds(60);

void Fail(beast::error_code ec, const char* what) {
  if (ec == asio::error::operation_aborted || ec == beast::http::error::end_of_stream) return;
  std::cerr << "[http] " << what << ": " << ec.message() << "\n";
}

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, std::shared_ptr<const Router> router, std::size_t body_limit)
      : stream_(std::move(socket)), router_(std::move(router)), body_limit_(body_limit) {}

  void Start() {
    asio::dispatch(stream_.get_executor(),
                   beast::bind_front_handler(&HttpSession::DoRead, shared_from_this()));
  }

 private:
  void DoRead() {
    parser_.emplace();
    parser_->body_limit(body_limit_);
    stream_.expires_after(kIdleTimeout);
    beast::http::async_read(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    if (ec == beast::http::error::end_of_stream) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    if (ec) {
      if (ec == beast::http::error::body_limit) {
        Request bare;
        bare.version(11);
        bare.keep_alive(false);
        Send(MakeResponse(bare, beast::http::status::payload_too_large, "payload too large\n",
                          "text/plain"));
        return;
      }
      return Fail(ec, "read");
    }
    Request request = parser_->release();
    if (beast::websocket::is_upgrade(request)) {
      if (const auto* upgrade = router_->FindUpgrade(TargetPath(request.target()))) {
        stream_.expires_never();
        (*upgrade)(std::move(stream_), std::move(request));
        return;
      }
    }
    RequestContext context;
    beast::error_code endpoint_ec;
    auto endpoint = stream_.socket().remote_endpoint(endpoint_ec);
    if (!endpoint_ec) context.remote_address = endpoint.address().to_string();
    Response response;
    try {
      response = router_->Dispatch(request, context);
    } catch (const std::exception& e) {
      std::cerr << "[http] handler failed: " << e.what() << "\n";
      response = MakeResponse(request, beast::http::status::internal_server_error,
                              "internal error\n", "text/plain");
    }
    Send(std::move(response));
  }

  void Send(Response response) {
    auto shared = std::make_shared<Response>(std::move(response));
    beast::http::async_write(
        stream_, *shared,
        [self = shared_from_this(), shared](beast::error_code ec, std::size_t) {
          self->OnWrite(shared->need_eof(), ec);
        });
  }

  void OnWrite(bool close, beast::error_code ec) {
    if (ec) return Fail(ec, "write");
    if (close) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    DoRead();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::shared_ptr<const Router> router_;
  std::size_t body_limit_;
  std::optional<beast::http::request_parser<beast::http::string_body>> parser_;
};

}  // namespace

struct Server::Listener : std::enable_shared_from_this<Server::Listener> {
  Listener(asio::io_context& io_context, std::shared_ptr<const Router> routes, std::size_t limit)
      : io(io_context), acceptor(asio::make_strand(io_context)), router(std::move(routes)),
        body_limit(limit) {}

  void DoAccept() {
    acceptor.async_accept(asio::make_strand(io),
                          beast::bind_front_handler(&Listener::OnAccept, shared_from_this()));
  }

  void OnAccept(beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
      Fail(ec, "accept");
    } else {
      std::make_shared<HttpSession>(std::move(socket), router, body_limit)->Start();
    }
    DoAccept();
  }

  asio::io_context& io;
  tcp::acceptor acceptor;
  std::shared_ptr<const Router> router;
  std::size_t body_limit;
};

Server::Server(ServerOptions options, std::shared_ptr<const Router> router)
    : options_(std::move(options)), router_(std::move(router)) {}

Server::~Server() { Stop(); }

Result<unsigned short> Server::Listen() {
  beast::error_code ec;
  auto address = asio::ip::make_address(options_.host, ec);
  if (ec) {
    tcp::resolver resolver(io_);
    auto results = resolver.resolve(options_.host, std::to_string(options_.port), ec);
    if (ec || results.empty()) return Error::InvalidArgument("cannot resolve " + options_.host);
    address = results.begin()->endpoint().address();
  }
  listener_ = std::make_shared<Listener>(io_, router_, options_.body_limit);
  tcp::endpoint endpoint{address, options_.port};
  auto& acceptor = listener_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    return Error::IO("cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                     ": " + ec.message());
  }
  listener_->DoAccept();
  return acceptor.local_endpoint().port();
}

void Server::Run(bool handle_signals) {
  std::optional<asio::signal_set> signals;
  if (handle_signals) {
    signals.emplace(io_, SIGINT, SIGTERM);
    signals->async_wait([this](beast::error_code, int) { io_.stop(); });
  }
  std::vector<std::thread> threads;
  for (int i = 1; i < options_.threads; ++i) threads.emplace_back([this] { io_.run(); });
  io_.run();
  for (auto& t : threads) t.join();
}

void Server::Stop() { io_.stop(); }

Result<std::pair<std::string, unsigned short>> ParseListenAddress(const std::string& text) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    return Error::InvalidArgument("listen address must be HOST:PORT, got \"" + text + "\"");
  }
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  unsigned int port = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, port);
  if (ec != std::errc{} || ptr != last || port > 65535) {
    return Error::InvalidArgument("bad port in listen address \"" + text + "\"");
  }
  return std::make_pair(host, static_cast<unsigned short>(port));
}

}  // namespace tavrimo::http
