/*
 * Accepts TCP connections and runs each as a session that reads a request, routes it, answers it
 * and starts over until the connection ends or is upgraded. The Listener holds what sessions
 * share, such as the connection count and the number of requests queued for workers, and each
 * session keeps it alive. A session's callbacks run on its own strand, so its members need no
 * lock; slow handlers run on the worker pool and their answers are posted back to the strand.
 * Listen comes first and sets up the Listener, then Run drives the I/O until Stop or a signal.
 */
#include "http/server.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "http/client_address.h"

namespace tavrimo::http {
namespace {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// Connections accepted past the limit only to answer /health (and refuse the rest with 503).
constexpr std::size_t kOverflowConnections = 16;
// Descriptors left for everything but connections: database, files, mail, overflow.
constexpr std::size_t kReservedDescriptors = 128;
constexpr std::size_t kHeaderLimit = 16 * 1024;
constexpr std::string_view kHealthPath = "/health";
constexpr auto kMaxAcceptBackoff = std::chrono::seconds(1);
constexpr auto kOverflowHeaderTime = std::chrono::seconds(2);
constexpr std::size_t kMaxDrainBytes = 8 * 1024 * 1024;
constexpr auto kMaxDrainTime = std::chrono::seconds(5);

// Only logs, and stays silent for cancelled, closed and timed-out connections, which are everyday
// events. A session ends because its caller then returns without starting another operation: that
// drops the last reference to it, which closes the socket and frees the lease.
void Fail(beast::error_code ec, const char* what) {
  if (ec == asio::error::operation_aborted || ec == beast::http::error::end_of_stream ||
      ec == beast::error::timeout) {
    return;
  }
  std::cerr << "[http] " << what << ": " << ec.message() << "\n";
}

/// Accepting failed because the process or the system is out of a resource; retrying at once
/// would fail again.
bool OutOfResources(beast::error_code ec) {
  return ec == asio::error::no_descriptors ||
         ec == boost::system::errc::too_many_files_open_in_system ||
         ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

Response Plain(const Request& request, beast::http::status status, std::string body) {
  return MakeResponse(request, status, std::move(body), "text/plain");
}

}  // namespace

std::size_t ConnectionLimitFor(std::size_t wanted, std::size_t descriptor_limit) {
  // Half the limit at most is reserved, so a small limit is not used up by the reserve. With 1024
  // descriptors and 2000 connections wanted, the reserve is 128, the room 1024 - 128 - 16 = 880,
  // and the result 880.
  const std::size_t reserve = std::min(kReservedDescriptors, descriptor_limit / 2);
  // Compared before subtracting because unsigned arithmetic would wrap: a limit of 20 has a
  // reserve of 10, and 20 is not more than 10 + 16, so the room is 1.
  const std::size_t room = descriptor_limit > reserve + kOverflowConnections
                               ? descriptor_limit - reserve - kOverflowConnections
                               : 1;
  return std::max<std::size_t>(1, std::min(wanted, room));
}

// What every session of a server shares. Owned by the listener.
struct Server::Listener : std::enable_shared_from_this<Server::Listener> {
  Listener(asio::io_context& io_context, asio::thread_pool& pool,
           std::shared_ptr<const Router> routes, const ServerOptions& server_options,
           std::size_t connection_limit)
      : io(io_context),
        workers(pool),
        acceptor(asio::make_strand(io_context)),
        backoff(acceptor.get_executor()),
        router(std::move(routes)),
        options(server_options),
        limit(connection_limit) {}

  void DoAccept() {
    // Every accepted socket gets a strand of its own: sessions run in parallel on the I/O threads,
    // while the callbacks of one never overlap.
    acceptor.async_accept(asio::make_strand(io),
                          beast::bind_front_handler(&Listener::OnAccept, shared_from_this()));
  }
  void OnAccept(beast::error_code ec, tcp::socket socket);
  void BackOff(beast::error_code ec);

  /// Counts a new connection; the lease's release gives the slot back and resumes accepting.
  ConnectionLease Acquire() {
    {
      std::lock_guard lock(mutex);
      ++active;
    }
    // A shared_ptr to null still runs its deleter when the last copy goes, and that is all the
    // lease is for. It tests false as a bool even while it holds a slot.
    return ConnectionLease(nullptr, [self = shared_from_this()](void*) { self->Release(); });
  }
  void Release() {
    std::lock_guard lock(mutex);
    --active;
    // `paused` is cleared under the lock, so of several connections closing together only one
    // restarts accepting; two would leave two accepts pending. The restart is posted because a
    // lease may be dropped on any thread, while the acceptor belongs to its strand.
    if (paused && active < limit + kOverflowConnections) {
      paused = false;
      asio::post(acceptor.get_executor(), [self = shared_from_this()] { self->DoAccept(); });
    }
  }
  std::size_t Active() {
    std::lock_guard lock(mutex);
    return active;
  }

  asio::io_context& io;
  asio::thread_pool& workers;
  tcp::acceptor acceptor;
  // Shares the acceptor's strand, so a retry never runs alongside an accept callback. It is built
  // from the acceptor's executor and must stay declared after it.
  asio::steady_timer backoff;
  std::chrono::milliseconds backoff_delay{0};  // on the acceptor's strand
  std::size_t suppressed_errors = 0;           // on the acceptor's strand
  std::shared_ptr<const Router> router;
  const ServerOptions options;
  const std::size_t limit;
  std::atomic<std::size_t> queued{0};  // requests waiting for or running on a worker

  std::mutex mutex;
  std::size_t active = 0;  // guarded by mutex
  bool paused = false;     // guarded by mutex: accepting waits for a connection to close
};

namespace {

// One connection. A request passes through DoRead, OnHeader, OnBody and OnRequest, its answer
// through Send, OnWriteSome and OnWritten, which goes back to DoRead or closes. At most one stream
// operation is pending at a time, and its callback holds the reference that keeps the session
// alive.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket&& socket, std::shared_ptr<Server::Listener> server, ConnectionLease lease,
              bool overflow)
      : stream_(std::move(socket)),
        server_(std::move(server)),
        lease_(std::move(lease)),
        overflow_(overflow) {}

  void Start() {
    // Start is called from the acceptor's strand, but the stream may only be touched on its own,
    // so the first read is moved there.
    asio::dispatch(stream_.get_executor(),
                   beast::bind_front_handler(&HttpSession::DoRead, shared_from_this()));
  }

 private:
  const ServerOptions& options() const { return server_->options; }

  /// Arms the stream's timer: the idle limit, cut short by what is left of `deadline`.
  bool Arm(SteadyClock::time_point deadline) {
    const auto now = SteadyClock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // With an idle limit of 30 s and 4 s left until the deadline, the next operation gets 4 s. The
    // timer covers only operations started after this call, so it is set anew before each one.
    stream_.expires_after(std::min(options().idle_timeout, left));
    return true;
  }

  void DoRead() {
    // A Beast parser handles a single message, so each request gets a new one. `buffer_` is kept,
    // since it may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    // Set per route once the header names the path. Not boost::none: this Beast compares a
    // Content-Length against an empty limit as if it were exceeded.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    route_ = nullptr;
    // A connection past the limit holds one of the few spare slots: it gets a short while to
    // say what it wants, so that a flood of silent connections cannot keep /health out.
    deadline_ =
        SteadyClock::now() + (overflow_ ? std::min<std::chrono::milliseconds>(
                                              options().request_timeout, kOverflowHeaderTime)
                                        : options().request_timeout);
    Arm(deadline_);
    beast::http::async_read_header(
        stream_, buffer_, *parser_,
        beast::bind_front_handler(&HttpSession::OnHeader, shared_from_this()));
  }

  void OnHeader(beast::error_code ec, std::size_t) {
    // The client closed between two requests, the normal end of a kept-alive connection.
    if (ec == beast::http::error::end_of_stream) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    if (ec) return Fail(ec, "read");
    const auto& header = parser_->get();
    // Looked up before the body is read because the route decides how large the body may be. The
    // pointer stays valid as the session holds the Listener, which holds the router.
    route_ = server_->router->Find(TargetPath(header.target()));
    body_limit_ = route_ != nullptr && route_->options.body_limit ? *route_->options.body_limit
                                                                  : options().body_limit;
    // The spare slots exist for the health check, which needs no body, so any body here is
    // answered with 413.
    if (overflow_) body_limit_ = 0;
    // A declared length is refused before any of the body is read; a chunked body declares none
    // and is caught in OnBody.
    if (const auto length = parser_->content_length(); length && *length > body_limit_)
      return TooLarge();
    parser_->body_limit(body_limit_);
    // Enters the body loop without reading first: a request with no body is already done, and
    // another read would wait for bytes that never come.
    OnBody({}, 0);
  }

  void OnBody(beast::error_code ec, std::size_t) {
    if (ec == beast::http::error::body_limit) return TooLarge();
    if (ec) return Fail(ec, "read");
    if (parser_->get().body().size() > body_limit_) return TooLarge();
    if (parser_->is_done()) return OnRequest();
    // The deadline was set once in DoRead, so a client sending a byte at a time renews the idle
    // limit but cannot outlast the request's total time.
    if (!Arm(deadline_)) return Fail(beast::error::timeout, "read");
    beast::http::async_read_some(
        stream_, buffer_, *parser_,
        beast::bind_front_handler(&HttpSession::OnBody, shared_from_this()));
  }

  void TooLarge() {
    // The request is incomplete, so the answer is built from a bare HTTP/1.1 one. Keep-alive is
    // off because the unread rest of the body would otherwise be parsed as the next request.
    Request bare;
    bare.version(11);
    bare.keep_alive(false);
    Send(Plain(bare, beast::http::status::payload_too_large, "payload too large\n"));
  }

  void OnRequest() {
    Request request = parser_->release();
    const auto path = TargetPath(request.target());
    if (overflow_) {
      // Past the connection limit: only the health check is answered, then the connection ends.
      request.keep_alive(false);
      if (path != kHealthPath || route_ == nullptr) {
        auto busy = Plain(request, beast::http::status::service_unavailable,
                          "server busy, try again later\n");
        busy.set(beast::http::field::retry_after, "1");
        return Send(std::move(busy));
      }
    }
    if (!overflow_ && beast::websocket::is_upgrade(request)) {
      if (const auto* upgrade = server_->router->FindUpgrade(path)) {
        // The stream's timer must be off, or the last limit armed for reading could cut the
        // upgraded connection. Stream and lease then move to the handler, so the slot stays
        // counted, and the session must not use either afterwards.
        stream_.expires_never();
        (*upgrade)(std::move(stream_), std::move(request), std::move(lease_));
        return;
      }
    }
    RequestContext context;
    beast::error_code endpoint_ec;
    auto endpoint = stream_.socket().remote_endpoint(endpoint_ec);
    if (!endpoint_ec) context.peer_address = endpoint.address().to_string();
    context.remote_address =
        ClientAddress(context.peer_address, request["X-Forwarded-For"], options().trusted_proxies);
    if (route_ == nullptr)
      return Send(Plain(request, beast::http::status::not_found, "not found\n"));
    if (!route_->options.on_worker) return Send(Call(*route_, request, context));

    // fetch_add gives the count before the addition: with a limit of 100, the request that sees 99
    // is admitted as the hundredth and the one that sees 100 steps back. Adding first keeps two
    // sessions from both taking the last place.
    if (server_->queued.fetch_add(1) >= options().max_queued_requests) {
      server_->queued.fetch_sub(1);
      auto busy = Plain(request, beast::http::status::service_unavailable,
                        "server busy, try again later\n");
      busy.set(beast::http::field::retry_after, "1");
      return Send(std::move(busy));
    }
    auto shared = std::make_shared<Request>(std::move(request));
    // No stream operation is pending while the handler runs, so the captured `self` is what keeps
    // the session alive. The worker leaves the session's buffers and response alone and posts the
    // answer to the strand, where Send may touch them.
    asio::post(server_->workers,
               [self = shared_from_this(), route = route_, shared, context = std::move(context)] {
                 auto response = std::make_shared<Response>(Call(*route, *shared, context));
                 self->server_->queued.fetch_sub(1);
                 asio::post(self->stream_.get_executor(),
                            [self, response] { self->Send(std::move(*response)); });
               });
  }

  static Response Call(const Router::Route& route, const Request& request,
                       const RequestContext& context) {
    // An exception let through would escape into the I/O loop or the worker thread, and on the
    // worker path the `queued` count would not be given back.
    try {
      return route.handler(request, context);
    } catch (const std::exception& e) {
      std::cerr << "[http] handler failed: " << e.what() << "\n";
      return Plain(request, beast::http::status::internal_server_error, "internal error\n");
    }
  }

  void Send(Response response) {
    if (overflow_) response.keep_alive(false);
    // The serializer refers to the response without owning it, so the response needs a fixed place
    // until the last byte is written; OnWritten therefore resets the serializer first.
    response_ = std::make_unique<Response>(std::move(response));
    serializer_.emplace(*response_);
    // Writing gets a deadline of its own, so the time the handler took does not count against it.
    deadline_ = SteadyClock::now() + options().request_timeout;
    OnWriteSome({}, 0);
  }

  // The answer goes out piece by piece so that the idle limit restarts whenever bytes move.
  void OnWriteSome(beast::error_code ec, std::size_t) {
    if (ec) return Fail(ec, "write");
    if (serializer_->is_done()) return OnWritten();
    if (!Arm(deadline_)) return Fail(beast::error::timeout, "write");
    beast::http::async_write_some(
        stream_, *serializer_,
        beast::bind_front_handler(&HttpSession::OnWriteSome, shared_from_this()));
  }

  void OnWritten() {
    // True when the response is not keep-alive; it has to be asked before the response is reset.
    const bool close = response_->need_eof();
    serializer_.reset();
    response_.reset();
    if (close) {
      beast::error_code ignored;
      // Closes only the sending side: the client sees the end of the answer while Drain can still
      // read.
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return Drain();
    }
    DoRead();
  }

  // Closing with unread request bytes makes the kernel reset the connection, and the client may
  // lose the answer (a 413, say) before reading it. Read and drop what is still coming, within
  // bounds, until the client closes its side.
  void Drain() {
    // Stopping here starts no new read, so the session is destroyed and the socket closed.
    if (drained_ > kMaxDrainBytes) return;
    if (scratch_.empty()) scratch_.resize(16 * 1024);
    stream_.expires_after(
        std::min<std::chrono::milliseconds>(options().idle_timeout, kMaxDrainTime));
    stream_.async_read_some(asio::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return;
                              self->drained_ += n;
                              self->Drain();
                            });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::shared_ptr<Server::Listener> server_;
  ConnectionLease lease_;
  const bool overflow_;
  std::optional<beast::http::request_parser<beast::http::string_body>> parser_;
  const Router::Route* route_ = nullptr;
  std::size_t body_limit_ = 0;
  SteadyClock::time_point deadline_;
  std::unique_ptr<Response> response_;
  std::optional<beast::http::response_serializer<beast::http::string_body>> serializer_;
  std::vector<char> scratch_;
  std::size_t drained_ = 0;
};

}  // namespace

void Server::Listener::OnAccept(beast::error_code ec, tcp::socket socket) {
  // The accept was cancelled, so no new one is started.
  if (ec == asio::error::operation_aborted) return;
  if (ec) {
    if (OutOfResources(ec)) return BackOff(ec);
    Fail(ec, "accept");
    return DoAccept();
  }
  if (suppressed_errors > 0) {
    std::cerr << "[http] accepting again after " << suppressed_errors << " more failures\n";
    suppressed_errors = 0;
  }
  // After a success the next shortage starts again from the shortest pause and is logged again.
  backoff_delay = std::chrono::milliseconds(0);
  auto lease = Acquire();
  // The count includes this connection: with a limit of 100, the hundredth is an ordinary session
  // and the 101st an overflow one.
  const std::size_t now_active = Active();
  std::make_shared<HttpSession>(std::move(socket), shared_from_this(), std::move(lease),
                                now_active > limit)
      ->Start();
  {
    // Test and flag share the lock with Release, so a close cannot slip between them: either it
    // lowers `active` before the test, or it finds `paused` set and resumes accepting.
    std::lock_guard lock(mutex);
    if (active >= limit + kOverflowConnections) {
      paused = true;  // Release() resumes accepting
      return;
    }
  }
  DoAccept();
}

// Out of descriptors (or memory): the pending connection stays queued in the kernel, so an
// immediate retry would fail the same way, forever. Wait, doubling the pause up to a second,
// and say so once rather than on every attempt.
void Server::Listener::BackOff(beast::error_code ec) {
  if (backoff_delay.count() == 0) {
    std::cerr << "[http] accept: " << ec.message() << "; pausing new connections\n";
    backoff_delay = std::chrono::milliseconds(10);
  } else {
    ++suppressed_errors;
    // The pauses run 10, 20, 40 and so on to 640 ms, then stay at 1000. The failures counted here
    // are reported by OnAccept at its next success.
    backoff_delay = std::min<std::chrono::milliseconds>(backoff_delay * 2, kMaxAcceptBackoff);
  }
  backoff.expires_after(backoff_delay);
  backoff.async_wait([self = shared_from_this()](beast::error_code wait_ec) {
    if (!wait_ec) self->DoAccept();
  });
}

// At least one worker is started whatever the option says, since a pool without threads would
// never answer the routes that run on it.
Server::Server(ServerOptions options, std::shared_ptr<const Router> router)
    : options_(std::move(options)),
      router_(std::move(router)),
      workers_(static_cast<std::size_t>(std::max(1, options_.worker_threads))) {}

Server::~Server() {
  Stop();
  // Stop ends only the I/O loop; joining waits for handlers still on the pool, so none runs on
  // while the server's members are destroyed.
  workers_.join();
}

std::size_t Server::ConnectionCount() const { return listener_ ? listener_->Active() : 0; }
std::size_t Server::ConnectionLimit() const { return listener_ ? listener_->limit : 0; }

Result<unsigned short> Server::Listen() {
  beast::error_code ec;
  // The host is tried as a literal address first; only a name goes to the resolver, and its first
  // result is used.
  auto address = asio::ip::make_address(options_.host, ec);
  if (ec) {
    tcp::resolver resolver(io_);
    auto results = resolver.resolve(options_.host, std::to_string(options_.port), ec);
    if (ec || results.empty()) return Error::InvalidArgument("cannot resolve " + options_.host);
    address = results.begin()->endpoint().address();
  }
  // Stands for "no limit": ConnectionLimitFor then leaves the wanted number as it is.
  std::size_t descriptors = SIZE_MAX;
  if (rlimit limit{}; getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    descriptors = static_cast<std::size_t>(limit.rlim_cur);
  }
  listener_ = std::make_shared<Listener>(io_, workers_, router_, options_,
                                         ConnectionLimitFor(options_.max_connections, descriptors));
  tcp::endpoint endpoint{address, options_.port};
  auto& acceptor = listener_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if the ones before it succeeded, so `ec` keeps the first failure. The
  // option has to be set before bind to help a restarted server take a port whose old connections
  // still linger.
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    return Error::IO("cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                     ": " + ec.message());
  }
  listener_->DoAccept();
  // Asks the socket, since a configured port of 0 lets the system choose one.
  return acceptor.local_endpoint().port();
}

void Server::Run(bool handle_signals) {
  std::optional<asio::signal_set> signals;
  if (handle_signals) {
    signals.emplace(io_, SIGINT, SIGTERM);
    signals->async_wait([this](beast::error_code, int) { io_.stop(); });
  }
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread serves too: 4 threads means three started here plus
  // this one, and 0 still leaves the caller.
  for (int i = 1; i < options_.threads; ++i) threads.emplace_back([this] { io_.run(); });
  io_.run();
  for (auto& t : threads) t.join();
}

// Pending operations are abandoned, not finished, and Run returns once the callbacks now running
// are done.
void Server::Stop() { io_.stop(); }

Result<std::pair<std::string, unsigned short>> ParseListenAddress(const std::string& text) {
  // The last colon separates the port, so the colons of a bracketed IPv6 host stay with the host;
  // the brackets are taken off below.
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
  // Parsed into a wider type so that 70000 fails the range check, where a direct cast would turn
  // it into 4464. Comparing `ptr` with the end refuses trailing text such as "80x".
  auto [ptr, ec] = std::from_chars(first, last, port);
  if (ec != std::errc{} || ptr != last || port > 65535) {
    return Error::InvalidArgument("bad port in listen address \"" + text + "\"");
  }
  return std::make_pair(host, static_cast<unsigned short>(port));
}

}  // namespace tavrimo::http
