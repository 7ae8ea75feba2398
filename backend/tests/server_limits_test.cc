// The server's protections against callers who would starve the others: per-route body limits,
// slow work kept off the I/O threads, a connection limit that still answers the health check,
// idle and total time limits kept apart, and client addresses read from trusted proxies only.

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <cstdint>
#include <future>
#include <latch>
#include <thread>

#include "http/client_address.h"
#include "http/server.h"

namespace tavrimo {
namespace {

namespace beast = boost::beast;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

/// Generous: a step only takes this long when the server is broken (the test then fails
/// instead of hanging).
constexpr auto kStepTimeout = 30s;

struct Reply {
  unsigned status = 0;  // 0: no answer (connection closed or timed out)
  std::string body;
};

// Opens a new connection for each call and returns a Reply whose status stays 0 if connecting,
// writing or reading fails. The write and read are asynchronous because a tcp_stream deadline only
// acts on asynchronous operations. It is set once, so both share the same 30 s.
Reply Send(unsigned short port, beast::http::verb verb, const std::string& target,
           std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {}) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(kStepTimeout);
  beast::error_code ec;
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return {};
  http::Request request{verb, target, 11};
  request.set(beast::http::field::host, "127.0.0.1");
  // Set replaces a field of the same name, so a repeated name in headers keeps its last value and
  // a Host entry would override the one above.
  for (const auto& [name, value] : headers) request.set(name, value);
  request.body() = std::move(body);
  // Derives Content-Length from the body, so it has to follow the line that fills the body in.
  request.prepare_payload();
  Reply reply;
  beast::flat_buffer buffer;
  http::Response response;
  bool done = false;
  // The read is started only from the write's completion. The lambdas capture locals by reference,
  // which holds because io.run() below returns only when no operation is left.
  beast::http::async_write(stream, request, [&](beast::error_code write_ec, std::size_t) {
    if (write_ec) return;
    beast::http::async_read(stream, buffer, response,
                            [&](beast::error_code read_ec, std::size_t) { done = !read_ec; });
  });
  io.run();
  if (!done) return {};
  reply.status = response.result_int();
  reply.body = response.body();
  return reply;
}

Reply TryGet(unsigned short port, const std::string& target) {
  return Send(port, beast::http::verb::get, target);
}

// The handler keeps its own copy of the text, since the router calls it long after this function
// has returned.
http::Handler Text(std::string text) {
  return [text](const http::Request& request, const http::RequestContext&) {
    return http::MakeResponse(request, beast::http::status::ok, text, "text/plain");
  };
}

// Runs one server per test on its own thread. Each test adds its routes to router_ first and then
// calls Start with its options, so Start is not part of SetUp. Start adds /health itself, and its
// overwritten host and port keep the server on loopback.
class ServerLimitsTest : public ::testing::Test {
 protected:
  void Start(http::ServerOptions options) {
    options.host = "127.0.0.1";
    // Port 0 lets the system pick a free port, so parallel test runs do not collide. The number
    // actually bound comes back from Listen.
    options.port = 0;
    router_->Add("/health", Text("ok"));
    server_ = std::make_unique<http::Server>(options, router_);
    auto port = server_->Listen();
    ASSERT_TRUE(port.ok()) << port.error().message;
    port_ = *port;
    // Run occupies its thread until the server stops, so it cannot be called on the test's thread.
    // Listening comes first, so port_ is already known when the thread starts.
    thread_ = std::thread([this] { server_->Run(false); });
  }
  // Stop has to come before join, or join would wait on a Run that never ends. The server is
  // destroyed last, once no thread is inside it. The checks cover a test that never got as far as
  // creating the server or the thread.
  void TearDown() override {
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
  }

  std::shared_ptr<http::Router> router_ = std::make_shared<http::Router>();
  std::unique_ptr<http::Server> server_;
  std::thread thread_;
  unsigned short port_ = 0;
};

// The limit is inclusive: 1024 bytes pass on /small and 1025 get 413. On /large, 200 * 1024 =
// 204800 bytes pass although the server-wide limit is 4096, so a route's own limit replaces the
// general one rather than being capped by it. /default sets none and falls back to 4096.
TEST_F(ServerLimitsTest, EachRouteHasItsOwnBodyLimit) {
  http::RouteOptions small;
  small.body_limit = 1024;
  http::RouteOptions large;
  large.body_limit = 256 * 1024;
  router_->Add("/small", Text("small"), small);
  router_->Add("/large", Text("large"), large);
  router_->Add("/default", Text("default"));
  http::ServerOptions options;
  options.body_limit = 4096;
  Start(options);
  struct Case {
    const char* target;
    std::size_t size;
    unsigned status;
  };
  const std::vector<Case> cases = {
      {"/small", 1024, 200},       {"/small", 1025, 413},   {"/large", 200 * 1024, 200},
      {"/large", 300 * 1024, 413}, {"/default", 4096, 200}, {"/default", 5000, 413},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Send(port_, beast::http::verb::post, c.target, std::string(c.size, 'x')).status,
              c.status)
        << c.target << " " << c.size;
  }
}

TEST_F(ServerLimitsTest, SlowWorkDoesNotHoldUpHealthOrOtherCallers) {
  // Reaches zero when the handler starts. Counting a latch below zero is undefined, so /slow may
  // run only once in this test.
  std::latch entered(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  http::RouteOptions worker;
  worker.on_worker = true;
  router_->Add(
      "/slow",
      [&, released](const http::Request& request, const http::RequestContext&) {
        entered.count_down();
        released.wait();
        return http::MakeResponse(request, beast::http::status::ok, "slow", "text/plain");
      },
      worker);
  router_->Add("/fast", Text("fast"), worker);
  http::ServerOptions options;
  options.threads = 1;  // one I/O thread: a handler blocking it would stall every caller
  // One worker is held by /slow, and the second is what lets /fast run. With a single worker,
  // /fast would wait for a release that only comes after its own answer.
  options.worker_threads = 2;
  Start(options);

  // The async policy is required: a deferred call would not start before slow.get(), and
  // entered.wait() would block forever.
  auto slow = std::async(std::launch::async, [this] { return TryGet(port_, "/slow"); });
  entered.wait();  // the slow operation is now running and blocked
  EXPECT_EQ(TryGet(port_, "/health").body, "ok");
  EXPECT_EQ(TryGet(port_, "/fast").body, "fast");
  // Released only after both other answers are in, which proves they did not wait for /slow.
  // Getting the slow result then ends the request while the latch it refers to still exists.
  release.set_value();
  EXPECT_EQ(slow.get().body, "slow");
}

TEST_F(ServerLimitsTest, AFullWorkQueueAnswersBusyInsteadOfQueueingWithoutBound) {
  std::latch entered(1);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  http::RouteOptions worker;
  worker.on_worker = true;
  router_->Add(
      "/slow",
      [&, released](const http::Request& request, const http::RequestContext&) {
        entered.count_down();
        released.wait();
        return http::MakeResponse(request, beast::http::status::ok, "slow", "text/plain");
      },
      worker);
  http::ServerOptions options;
  options.worker_threads = 1;
  // The running request counts towards this limit: with one /slow in progress, the next is refused
  // at once with 503. If it were queued instead, the client would give up after its timeout and
  // report status 0.
  options.max_queued_requests = 1;
  Start(options);
  auto slow = std::async(std::launch::async, [this] { return TryGet(port_, "/slow"); });
  entered.wait();
  const Reply busy = TryGet(port_, "/slow");
  EXPECT_EQ(busy.status, 503u);
  // /health is registered without on_worker, so a full work queue does not affect it.
  EXPECT_EQ(TryGet(port_, "/health").status, 200u);
  release.set_value();
  EXPECT_EQ(slow.get().status, 200u);
}

TEST_F(ServerLimitsTest, PastTheConnectionLimitHealthStillAnswersAndOthersHearBusy) {
  router_->Add("/page", Text("page"));
  http::ServerOptions options;
  options.max_connections = 2;
  Start(options);
  // Confirms that the configured 2 was not lowered, since the number of idle sockets below depends
  // on it.
  ASSERT_EQ(server_->ConnectionLimit(), 2u);
  // Two idle connections take every regular slot.
  asio::io_context io;
  std::vector<std::unique_ptr<tcp::socket>> idle;
  for (int i = 0; i < 2; ++i) {
    idle.push_back(std::make_unique<tcp::socket>(io));
    idle.back()->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
  }
  // A client's connect can return before the server has accepted the connection, so the test polls
  // the server's own count before relying on the slots being taken.
  const auto give_up = std::chrono::steady_clock::now() + kStepTimeout;
  while (server_->ConnectionCount() < 2 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::yield();
  ASSERT_EQ(server_->ConnectionCount(), 2u);

  const Reply health = TryGet(port_, "/health");
  EXPECT_EQ(health.status, 200u);
  EXPECT_EQ(health.body, "ok");
  EXPECT_EQ(TryGet(port_, "/page").status, 503u);
  idle.clear();  // slots free up again
  // Closing the sockets frees the slots only once the server notices, hence a second wait. Without
  // it, /page could still be answered 503.
  const auto later = std::chrono::steady_clock::now() + kStepTimeout;
  while (server_->ConnectionCount() > 0 && std::chrono::steady_clock::now() < later)
    std::this_thread::yield();
  EXPECT_EQ(TryGet(port_, "/page").body, "page");
}

// The result is the smaller of the wanted number and what the descriptors leave, and at least 1.
// 1024 descriptors leave 880, so 4096 is cut to 880 while 100 stays. 64 leave 16. With 20, less
// than the 48 held back at 64, plain unsigned subtraction would wrap to a huge number; the
// expected answer is 1.
TEST(ServerConnectionLimit, FitsTheDescriptorLimit) {
  struct Case {
    std::size_t wanted, descriptors, limit;
  };
  const std::vector<Case> cases = {
      {4096, 1024, 1024 - 128 - 16}, {100, 1024, 100}, {4096, 64, 64 - 32 - 16}, {4096, 20, 1},
      {4096, SIZE_MAX, 4096},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(http::ConnectionLimitFor(c.wanted, c.descriptors), c.limit)
        << c.wanted << " " << c.descriptors;
  }
}

TEST_F(ServerLimitsTest, ComputingTheAnswerDoesNotCountAsIdleTime) {
  http::RouteOptions worker;
  worker.on_worker = true;
  // Small enough to sit in the loopback socket's buffers at once, so that the test does not hang
  // on how soon a busy machine lets the client read.
  const std::string big(32 * 1024, 'b');
  // Takes several idle limits to compute: the time must not cut the answer off.
  router_->Add(
      "/report",
      [&big](const http::Request& request, const http::RequestContext&) {
        std::this_thread::sleep_for(600ms);
        return http::MakeResponse(request, beast::http::status::ok, big, "text/plain");
      },
      worker);
  http::ServerOptions options;
  // The handler sleeps 600 ms, four times this limit, so counting computing time as idle would end
  // the connection before the answer.
  options.idle_timeout = 150ms;
  Start(options);
  const Reply report = TryGet(port_, "/report");
  EXPECT_EQ(report.status, 200u);
  EXPECT_EQ(report.body.size(), big.size());
}

TEST_F(ServerLimitsTest, ARequestThatKeepsTricklingIsCutAtTheTotalLimit) {
  http::ServerOptions options;
  options.idle_timeout = 10s;
  // The total limit must be the one that fires: bytes arrive about every 20 ms, far inside the 10
  // s idle limit, so only these 300 ms can end the request.
  options.request_timeout = 300ms;
  Start(options);
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
  // One byte at a time, each well inside the idle limit, until the server hangs up.
  const std::string header =
      "GET /health HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(100000, 'p');
  // 200 bytes take four seconds or more: far past the total limit, far inside the old 60 s.
  bool closed = false;
  // The first 200 bytes end inside the X-Padding value, so the request is never complete and no
  // answer can end the loop. A write may still succeed just after the server closes, so the error
  // can show up a byte or more later.
  for (std::size_t i = 0; i < 200 && !closed; ++i) {
    beast::error_code ec;
    asio::write(socket, asio::buffer(&header[i], 1), ec);
    closed = static_cast<bool>(ec);
    if (!closed) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(closed);
}

TEST(ClientAddress, ForwardedAddressesAreBelievedOnlyFromTrustedProxies) {
  struct Case {
    const char* peer;
    const char* forwarded;
    std::vector<std::string> trusted;
    const char* client;
  };
  const std::vector<Case> cases = {
      {"10.0.0.5", "", {}, "10.0.0.5"},
      {"10.0.0.5", "203.0.113.9", {}, "10.0.0.5"},  // not a proxy we trust
      {"127.0.0.1", "203.0.113.9", {"127.0.0.1"}, "203.0.113.9"},
      {"127.0.0.1",
       "198.51.100.1, 203.0.113.9",
       {"127.0.0.1"},
       "203.0.113.9"},  // left part is the client's say
      {"127.0.0.1", "203.0.113.9, 10.0.0.2", {"127.0.0.1", "10.0.0.2"}, "203.0.113.9"},
      {"127.0.0.1", "garbage", {"127.0.0.1"}, "127.0.0.1"},
      {"::ffff:127.0.0.1", "2001:db8::7", {"127.0.0.1"}, "2001:db8::7"},
      {"127.0.0.1", "", {"127.0.0.1"}, "127.0.0.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(http::ClientAddress(c.peer, c.forwarded, c.trusted), c.client)
        << c.peer << " / " << c.forwarded;
  }
}

TEST_F(ServerLimitsTest, HandlersSeeTheForwardedClientOnlyBehindATrustedProxy) {
  router_->Add("/who", [](const http::Request& request, const http::RequestContext& context) {
    return http::MakeResponse(request, beast::http::status::ok, context.remote_address,
                              "text/plain");
  });
  http::ServerOptions options;
  // The test client connects from loopback, so this makes the client itself the trusted proxy.
  options.trusted_proxies = {"127.0.0.1"};
  Start(options);
  EXPECT_EQ(
      Send(port_, beast::http::verb::get, "/who", "", {{"X-Forwarded-For", "203.0.113.9"}}).body,
      "203.0.113.9");
  // With no forwarded header, even a trusted proxy is reported by its own address.
  EXPECT_EQ(Send(port_, beast::http::verb::get, "/who").body, "127.0.0.1");
}

TEST_F(ServerLimitsTest, WithoutTrustedProxiesTheForwardedHeaderIsIgnored) {
  router_->Add("/who", [](const http::Request& request, const http::RequestContext& context) {
    return http::MakeResponse(request, beast::http::status::ok, context.remote_address,
                              "text/plain");
  });
  // Default options, with the same request as in the test above: the trusted list alone decides
  // whether the header counts.
  Start({});
  EXPECT_EQ(
      Send(port_, beast::http::verb::get, "/who", "", {{"X-Forwarded-For", "203.0.113.9"}}).body,
      "127.0.0.1");
}

}  // namespace
}  // namespace tavrimo
