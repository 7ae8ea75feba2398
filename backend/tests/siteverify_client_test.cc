// The hosted bot check's network client against a small fake provider on a free local port:
// what is sent, how each answer is read, and that an unusable or silent provider lets nobody in.

#include "portal/siteverify_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>
#include <thread>

namespace tavrimo::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

/// Answers one HTTP request on 127.0.0.1:<free port> with `status` and `body` from its own
/// thread and records the request. `silent` reads the request and never answers.
class FakeProvider {
 public:
  // Port 0 makes the system pick a free port. The acceptor is already listening when its
  // constructor returns, so a client can connect before the thread reaches its accept; the
  // connection waits in the backlog meanwhile.
  FakeProvider(int status, std::string body, bool silent = false)
      : status_(status),
        body_(std::move(body)),
        silent_(silent),
        acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    // The thread starts in the constructor body, after every member is built, because Serve uses
    // the acceptor and the answer fields at once.
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeProvider() {
    // Without this connection, join would wait forever on a fake that no client called. The socket
    // lives only inside this block, so it closes before the join, and the read that follows the
    // accept in Serve then fails and ends the thread.
    if (!accepted_) {  // nobody came: connect once so that the blocked accept returns
      boost::system::error_code ignored;
      tcp::socket poke(io_);
      poke.connect(acceptor_.local_endpoint(), ignored);
    }
    thread_.join();
  }

  // The scheme changes only the text of the address. The fake speaks plain HTTP whatever it is
  // told, which is how a test provokes a failed TLS handshake.
  std::string Url(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) +
           "/turnstile/v0/siteverify";
  }

  // Filled by the serving thread before it answers, so read it only after the client has returned
  // with that answer.
  http::request<http::string_body> received;

 private:
  void Serve() {
    tcp::socket socket(io_);
    boost::system::error_code ec;
    acceptor_.accept(socket, ec);
    // Set even when the accept failed, since the destructor only needs to know that the thread is
    // no longer blocked there.
    accepted_ = true;
    if (ec) return;
    beast::flat_buffer buffer;
    http::read(socket, buffer, received, ec);
    if (ec) return;
    if (silent_) {
      char byte = 0;
      asio::read(socket, asio::buffer(&byte, 1), ec);  // returns when the client gives up
      return;
    }
    http::response<http::string_body> response{static_cast<http::status>(status_), 11};
    response.set(http::field::content_type, "application/json");
    response.body() = body_;
    // Sets the Content-Length from the body, so the client can tell where the answer ends.
    response.prepare_payload();
    http::write(socket, response, ec);
  }

  int status_;
  std::string body_;
  bool silent_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::atomic<bool> accepted_{false};
  std::thread thread_;
};

portal::SiteVerifyClient Client(const std::string& url,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  portal::SiteVerifyOptions options;
  options.verify_url = url;
  options.timeout = timeout;
  auto address = portal::ParseVerifyAddress(url);
  EXPECT_TRUE(address.ok()) << url;
  return portal::SiteVerifyClient(options, *address);
}

TEST(SiteVerifyClient, PostsTheSecretTokenAndAddressAsAFormAndReadsTheVerdict) {
  struct Case {
    int status;
    std::string body;
    std::optional<bool> verdict;  // nullopt: an error, nobody is let through
  };
  // Only a 200 answer whose JSON holds a real boolean gives a verdict. The string "true", a
  // missing field, a page that is not JSON and a 500 that claims success all count as errors,
  // which is different from a clear false.
  const Case cases[] = {
      {200, R"({"success":true,"challenge_ts":"2026-12-16T10:00:00Z"})", true},
      {200, R"({"success":false,"error-codes":["invalid-input-response"]})", false},
      {200, R"({"success":"true"})", std::nullopt},
      {200, R"({"error-codes":[]})", std::nullopt},
      {200, "<html>maintenance</html>", std::nullopt},
      {500, R"({"success":true})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    FakeProvider provider(c.status, c.body);
    auto client = Client(provider.Url());
    // The values hold characters that mean something in a form. Sent as they are, the & in
    // "s3cr&t=" would end the field early; encoded, it becomes s3cr%26t%3D, and the space and plus
    // of the token become %20 and %2B.
    auto verdict = client.SiteVerify("s3cr&t=", "tok en+/", "203.0.113.9");
    if (c.verdict) {
      ASSERT_TRUE(verdict.ok()) << verdict.error().message;
      EXPECT_EQ(*verdict, *c.verdict);
    } else {
      EXPECT_FALSE(verdict.ok());
    }
    // The request is checked in the error cases too, because what is sent does not depend on what
    // comes back.
    EXPECT_EQ(provider.received.method(), http::verb::post);
    EXPECT_EQ(provider.received.target(), "/turnstile/v0/siteverify");
    EXPECT_EQ(provider.received[http::field::content_type], "application/x-www-form-urlencoded");
    EXPECT_EQ(provider.received.body(),
              "secret=s3cr%26t%3D&response=tok%20en%2B%2F&remoteip=203.0.113.9");
  }
}

TEST(SiteVerifyClient, ASilentOrUnreachableProviderIsAnErrorNotAYes) {
  {
    // The fake accepts, reads the request and keeps the connection open without a byte, so only
    // the client's own 300 ms limit can end the call. When the client closes, the fake's one-byte
    // read returns and its thread can be joined.
    FakeProvider silent(200, "", /*silent=*/true);
    auto verdict = Client(silent.Url(), std::chrono::milliseconds(300)).SiteVerify("s", "t", "");
    ASSERT_FALSE(verdict.ok());
    EXPECT_NE(verdict.error().message.find("timed out"), std::string::npos);
  }
  {
    // A provider that speaks plain HTTP where TLS is expected fails the handshake.
    FakeProvider plain(200, R"({"success":true})");
    // The fake takes the opening TLS bytes for a malformed HTTP request and drops the connection.
    // Only the failure is checked, not its wording.
    auto verdict = Client(plain.Url("https"), std::chrono::seconds(5)).SiteVerify("s", "t", "");
    EXPECT_FALSE(verdict.ok());
  }
}

TEST(SiteVerifyClient, OnlyHttpsOrPlainHttpToThisMachine) {
  struct Case {
    const char* url;
    bool usable;
  };
  // Plain HTTP is accepted for the loopback address and localhost alone. Ports must lie in 1 to
  // 65535, so 0 and 99999 are refused, as are a user name before the host, an empty host and an
  // unclosed IPv6 bracket. The line break must be refused because it would otherwise start a new
  // header in the request.
  const Case cases[] = {
      {"https://challenges.example.com/turnstile/v0/siteverify", true},
      {"https://challenges.example.com:8443/v", true},
      {"https://[2001:db8::1]/v", true},
      {"http://127.0.0.1:9000/v", true},
      {"http://localhost/v", true},
      {"http://challenges.example.com/v", false},
      {"ftp://challenges.example.com/v", false},
      {"https://user@challenges.example.com/v", false},
      {"https://challenges.example.com:99999/v", false},
      {"https://challenges.example.com:0/v", false},
      {"https:///v", false},
      {"https://[2001:db8::1/v", false},
      {"https://challenges.example.com/v\r\nX-Evil: 1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(portal::ParseVerifyAddress(c.url).ok(), c.usable) << c.url;
  }
  // With no port in the address, https gives 443, and the query string stays part of the target.
  const auto address = portal::ParseVerifyAddress("https://challenges.example.com/v?x=1");
  ASSERT_TRUE(address.ok());
  EXPECT_EQ(address->port, "443");
  EXPECT_EQ(address->target, "/v?x=1");
  EXPECT_TRUE(address->tls);
}

TEST(SiteVerifyClient, TheHostedCheckLetsInOnlyWhatTheProviderAccepted) {
  FakeProvider yes(200, R"({"success":true})");
  portal::TurnstileCheck accepted("secret",
                                  std::make_shared<portal::SiteVerifyClient>(Client(yes.Url())));
  EXPECT_TRUE(accepted.Verify("token", "203.0.113.9").ok());

  // A second fake is needed because each one serves a single connection and then ends its thread.
  FakeProvider no(200, R"({"success":false})");
  portal::TurnstileCheck refused("secret",
                                 std::make_shared<portal::SiteVerifyClient>(Client(no.Url())));
  EXPECT_FALSE(refused.Verify("token", "203.0.113.9").ok());
}

}  // namespace
}  // namespace tavrimo::testing
