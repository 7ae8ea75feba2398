/*
 * Tests the realtime websocket endpoint end to end, with a real server on loopback, real Beast
 * clients and a fake token verifier. Start() wires a Hub into a router and runs the server on its
 * own thread; it must come before a Client is built because it sets the port. A client offers its
 * credentials as a subprotocol, sends connection_init, subscribes and reads one message at a time,
 * while the test publishes straight into the hub. The test and the server share the sets of
 * signed-out and deactivated users, which are guarded by one mutex.
 */
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "http/server.h"
#include "objects/encoding.h"
#include "realtime/hub.h"

namespace tavrimo::realtime {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;
using namespace std::chrono_literals;

// Long enough for a slow machine; a step that succeeds returns as soon as its work is done, so
// only failures take this long.
constexpr auto kWait = 5s;
constexpr const char* kDeskQuery =
    "subscription($filter: ModelSubscriptionDeskEventFilterInput) { "
    "onCreateDeskEvent(filter: $filter) { type requestId deepLink __typename } }";

/// Tokens are "<user>@<tenant>"; anything else is refused. A user named "pending-…" has a
/// two-factor enrollment outstanding; users put in `signed_out` have signed out since.
class FakeVerifier : public auth::TokenVerifier {
 public:
  Result<auth::Claims> Verify(std::string_view token) override {
    // Splits at the first '@': "ann@t1" gives user "ann" in tenant "t1". "not-a-token" has none
    // and is refused, and "revoked@t1" is refused for its prefix although its form is right.
    const auto at = token.find('@');
    if (at == std::string_view::npos || token.starts_with("revoked")) {
      return Error::Unauthorized("token is not valid");
    }
    auth::Claims claims;
    claims.sub = std::string(token.substr(0, at));
    claims.tenant_id = std::string(token.substr(at + 1));
    claims.origin_jti = "jti-" + claims.sub;
    claims.mfa_enrollment_pending = claims.sub.starts_with("pending-");
    // A signed-out user's token fails here too, so signing out stops new connections as well as
    // the open ones covered by CheckStillSignedIn().
    if (Contains(signed_out, claims.sub))
      return Error::Unauthorized("Access Token has been revoked");
    return claims;
  }
  // Judges claims that were verified earlier, so an open connection can be checked again without
  // its token.
  Status CheckStillSignedIn(const auth::Claims& claims) override {
    if (Contains(signed_out, claims.sub)) return Error::Unauthorized("You have been signed out.");
    return Status::Ok();
  }

  /// Users whose membership is deactivated (read by the hub's member check).
  static bool Contains(const std::shared_ptr<std::set<std::string>>& users,
                       const std::string& user) {
    // The test adds users while the server's thread may be reading, so lookups and inserts take
    // the same lock.
    std::lock_guard lock(mutex());
    return users->contains(user);
  }
  static void Insert(const std::shared_ptr<std::set<std::string>>& users, const std::string& user) {
    std::lock_guard lock(mutex());
    users->insert(user);
  }
  static std::mutex& mutex() {
    // One mutex serves both sets of users. As a function-local static it is created on first use,
    // which the language makes thread-safe.
    static std::mutex m;
    return m;
  }

  std::shared_ptr<std::set<std::string>> signed_out = std::make_shared<std::set<std::string>>();
};

json StaffAuth(const std::string& token) {
  return {{"Authorization", token}, {"host", "127.0.0.1"}};
}
json ApiKeyAuth(const std::string& key) {
  return {{"host", "127.0.0.1"}, {"x-amz-date", "20250101T000000Z"}, {"x-api-key", key}};
}

// Packs the credentials into a subprotocol name. Such a name must be a valid header token, which
// rules out '/' and '=', so the URL-safe alphabet is used and the padding is removed.
std::string HeaderProtocol(const json& auth) {
  std::string out = objects::Base64Encode(auth.dump());
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return "header-" + out;
}

json StartMessage(const std::string& id, const std::string& query = kDeskQuery,
                  std::optional<json> authorization = std::nullopt,
                  json variables = json::object()) {
  // The query and its variables travel as JSON text inside the JSON message, so the receiver has
  // to parse twice. The nesting test makes use of both levels.
  json payload = {{"data", json{{"query", query}, {"variables", variables}}.dump()}};
  // Present only when a start brings its own credentials; without it the start relies on those of
  // the connection.
  if (authorization) payload["extensions"] = {{"authorization", *authorization}};
  return {{"type", "start"}, {"id", id}, {"payload", payload}};
}

/// A websocket client that never blocks longer than kWait per step.
class Client {
 public:
  explicit Client(unsigned short port) : port_(port), ws_(io_) {}

  /// Opens the socket offering `protocols`; answers the handshake error (empty on success).
  beast::error_code Open(const std::string& protocols) {
    // Starts as a timeout, so a connect or handshake whose handler never runs reads as a failure
    // and not as success.
    beast::error_code result = asio::error::timed_out;
    beast::get_lowest_layer(ws_).async_connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_),
        [&](beast::error_code ec) {
          if (ec) {
            result = ec;
            return;
          }
          // The header has to be set before the handshake starts, since it is part of the upgrade
          // request. The names are captured by value because Beast keeps the decorator.
          ws_.set_option(websocket::stream_base::decorator([protocols](websocket::request_type& r) {
            r.set(beast::http::field::sec_websocket_protocol, protocols);
          }));
          ws_.async_handshake(response_, "127.0.0.1", std::string(kRealtimePath),
                              [&](beast::error_code handshake_ec) { result = handshake_ec; });
        });
    Run();
    return result;
  }

  // Offers the real protocol and the one that carries the credentials. An empty error code
  // converts to false, so ASSERT_FALSE on the result means that the socket opened.
  beast::error_code OpenWith(const json& auth) {
    return Open("graphql-ws," + HeaderProtocol(auth));
  }

  void Send(const json& message) { SendText(message.dump()); }

  void SendText(const std::string& text) {
    bool done = false;
    // The buffer only points at the text, which must stay alive until the write has finished;
    // Run() waits for that before this function returns.
    ws_.async_write(asio::buffer(text), [&](beast::error_code ec, std::size_t) { done = !ec; });
    Run();
    ASSERT_TRUE(done);
  }

  /// The next message, or {"closed": <reason>} when the connection ends or nothing arrives.
  json Read() {
    json out = {{"closed", "timeout"}};
    // async_read appends to the buffer, so without clearing it the previous message would stand in
    // front of the next and break the parse.
    buffer_.clear();
    ws_.async_read(buffer_, [&](beast::error_code ec, std::size_t) {
      out = ec ? json{{"closed", ec.message()}}
               : json::parse(beast::buffers_to_string(buffer_.data()));
    });
    Run();
    return out;
  }

  /// The next message that is not a keep-alive.
  json ReadSkippingKa() {
    // A closed connection has no "type" and so ends the loop as well; callers can test the result
    // for "closed".
    for (;;) {
      json message = Read();
      if (message.value("type", "") != "ka") return message;
    }
  }

  /// connection_init and its ack (and the first ka).
  void Init() {
    Send({{"type", "connection_init"}});
    // Reads just the ack, which must be the very first message. The keep-alive that follows it
    // stays unread, so callers either expect it or go on with ReadSkippingKa().
    const json ack = Read();
    ASSERT_EQ(ack.value("type", ""), "connection_ack") << ack.dump();
  }

  void Subscribe(const std::string& id) {
    Send(StartMessage(id));
    // Waiting for the ack matters: once this returns the subscription is in place, and an event
    // published afterwards cannot be missed.
    const json ack = ReadSkippingKa();
    ASSERT_EQ(ack, (json{{"type", "start_ack"}, {"id", id}})) << ack.dump();
  }

  const websocket::response_type& response() const { return response_; }

 private:
  void Run() {
    // An io_context that has run out of work stays stopped, and run_for() would return at once
    // without this call.
    io_.restart();
    io_.run_for(kWait);
    // Not stopped means that an operation is still pending after kWait. Closing the socket cancels
    // it, and the short second run lets its handler finish, since that handler writes to the
    // caller's local variables.
    if (!io_.stopped()) {
      beast::get_lowest_layer(ws_).close();  // give up: fail the step rather than hang
      io_.restart();
      io_.run_for(1s);
    }
  }

  unsigned short port_;
  // Declared before ws_, which is constructed from it.
  asio::io_context io_;
  websocket::stream<beast::tcp_stream> ws_;
  websocket::response_type response_;
  beast::flat_buffer buffer_;
};

class RealtimeHubTest : public ::testing::Test {
 protected:
  // Replaces the key check and the member check in whatever options a test passes; limits and
  // intervals stay as given.
  void Start(HubOptions options = {}) {
    options.api_key_valid = [](std::string_view key) { return key == "da2-public"; };
    // Captures the shared pointer by value, so the set stays valid for as long as the hub keeps
    // this callback.
    options.member_check = [deactivated = deactivated_](const auth::Claims& claims) -> Status {
      if (FakeVerifier::Contains(deactivated, claims.sub))
        return Error::Unauthorized("Your membership is deactivated.");
      return Status::Ok();
    };
    hub_ = std::make_shared<Hub>(verifier_, std::move(options));
    auto router = std::make_shared<http::Router>();
    router->AddUpgrade(std::string(kRealtimePath), hub_->MakeUpgradeHandler());
    http::ServerOptions server_options;
    // Port 0 lets the system choose a free port, so test runs do not collide; Listen() reports
    // which one it was.
    server_options.port = 0;
    server_options.body_limit = 1 << 20;
    server_ = std::make_unique<http::Server>(server_options, router);
    auto port = server_->Listen();
    ASSERT_TRUE(port.ok()) << port.error().message;
    port_ = *port;
    // Listening is already under way by now, so a client may connect as soon as Start() returns.
    thread_ = std::thread([this] { server_->Run(false); });
  }

  void TearDown() override {
    // The order counts: Stop() makes Run() return, the join waits for that, and only then is the
    // server destroyed. The checks cover a Start() that failed before it created the server or the
    // thread.
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
  }

  static HubOptions QuietOptions() {
    HubOptions options;
    options.keep_alive_interval = 1h;  // only the ka right after the ack
    return options;
  }

  std::shared_ptr<FakeVerifier> verifier_ = std::make_shared<FakeVerifier>();
  std::shared_ptr<std::set<std::string>> deactivated_ = std::make_shared<std::set<std::string>>();
  std::shared_ptr<Hub> hub_;
  std::unique_ptr<http::Server> server_;
  std::thread thread_;
  unsigned short port_ = 0;
};

TEST_F(RealtimeHubTest, HandshakeSelectsGraphqlWsAndInitIsAcknowledged) {
  Start(QuietOptions());
  Client client(port_);
  ASSERT_FALSE(client.OpenWith(StaffAuth("ann@t1")));
  EXPECT_EQ(client.response()[beast::http::field::sec_websocket_protocol], "graphql-ws");
  client.Send({{"type", "connection_init"}});
  EXPECT_EQ(client.Read(),
            json::parse(R"({"type":"connection_ack","payload":{"connectionTimeoutMs":300000}})"));
  // With an interval of one hour this keep-alive can only be the one sent right after the ack.
  EXPECT_EQ(client.Read(), json::parse(R"({"type":"ka"})"));
}

TEST_F(RealtimeHubTest, EventsReachOnlySubscribersOfTheirTenantShapedByTheSelection) {
  Start(QuietOptions());
  Client ann(port_), bob(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ASSERT_FALSE(bob.OpenWith(StaffAuth("bob@t2")));
  ann.Init();
  bob.Init();
  // Both clients use the id "s1", which is fine because ids belong to a connection and not to the
  // hub.
  ann.Subscribe("s1");
  bob.Subscribe("s1");

  const json for_t2 = {{"type", "work-order-routed"},
                       {"requestId", "r-t2"},
                       {"deepLink", "/requests/r-t2"},
                       {"payloadJson", "{}"},
                       {"tenantId", "t2"}};
  const json for_t1 = {{"type", "appeal-received"},
                       {"requestId", "r-t1"},
                       {"deepLink", "/requests/r-t1"},
                       {"payloadJson", "{\"x\":1}"},
                       {"tenantId", "t1"}};
  // The other tenant's event goes first on purpose; a leak would then be the first thing ann
  // reads.
  hub_->Publish("t2", for_t2);
  hub_->Publish("t1", for_t1);

  // Events reach a session in publication order, so ann's first data being t1's proves
  // t2's was never sent to her.
  EXPECT_EQ(ann.ReadSkippingKa(), json::parse(R"({"type":"data","id":"s1","payload":{"data":{
      "onCreateDeskEvent":{"type":"appeal-received","requestId":"r-t1","deepLink":"/requests/r-t1",
      "__typename":"DeskEvent"}}}})"));
  const json bob_data = bob.ReadSkippingKa();
  EXPECT_EQ(bob_data["payload"]["data"]["onCreateDeskEvent"]["requestId"], "r-t2");

  // After stop, ann's old subscription is silent; a new one receives the next event.
  ann.Send({{"type", "stop"}, {"id", "s1"}});
  EXPECT_EQ(ann.ReadSkippingKa(), (json{{"type", "complete"}, {"id", "s1"}}));
  // Published after the stop and before the new subscription, so nobody in the tenant should get
  // it. Had it been delivered or kept for later, the read below would show it instead of the
  // second event.
  hub_->Publish("t1", {{"type", "first-after-stop"}});
  ann.Subscribe("s2");
  hub_->Publish("t1", {{"type", "second-after-stop"}});
  const json next = ann.ReadSkippingKa();
  EXPECT_EQ(next["id"], "s2");
  EXPECT_EQ(next["payload"]["data"]["onCreateDeskEvent"]["type"], "second-after-stop");
}

TEST_F(RealtimeHubTest, SubscriptionFilterLimitsDelivery) {
  Start(QuietOptions());
  Client ann(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ann.Init();
  ann.Send(StartMessage("f1", kDeskQuery, std::nullopt,
                        {{"filter", {{"type", {{"eq", "appeal-received"}}}}}}));
  ASSERT_EQ(ann.ReadSkippingKa().value("type", ""), "start_ack");
  // The event that does not match goes first. As events arrive in order, reading "r9" first shows
  // that this one was filtered out.
  hub_->Publish("t1", {{"type", "other"}});
  hub_->Publish("t1", {{"type", "appeal-received"}, {"requestId", "r9"}});
  EXPECT_EQ(ann.ReadSkippingKa()["payload"]["data"]["onCreateDeskEvent"]["requestId"], "r9");
}

TEST_F(RealtimeHubTest, BadCredentialsAtInitGetConnectionErrorAndClose) {
  Start(QuietOptions());
  for (const json& auth :
       {StaffAuth("revoked@t1"), StaffAuth("not-a-token"), ApiKeyAuth("guess")}) {
    Client client(port_);
    // The handshake succeeds even with bad credentials. They are judged at connection_init, where
    // the client can be given a reason before the socket closes.
    ASSERT_FALSE(client.OpenWith(auth));
    client.Send({{"type", "connection_init"}});
    const json error = client.Read();
    EXPECT_EQ(error.value("type", ""), "connection_error") << error.dump();
    EXPECT_EQ(error["payload"]["errors"][0]["errorType"], "UnauthorizedException");
    EXPECT_TRUE(client.Read().contains("closed"));
  }
}

TEST_F(RealtimeHubTest, StartErrorsNameTheSubscriptionAndTheReason) {
  Start(QuietOptions());
  Client ann(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ann.Send(StartMessage("early"));
  // A start before connection_init is refused, but the connection survives it, as the Init() that
  // follows shows.
  EXPECT_EQ(ann.Read()["payload"]["errors"][0]["errorType"], "BadRequestException");
  ann.Init();

  struct Case {
    json start;
    std::string error_type;
  };
  // The first two bring their own credentials, which are used in place of the connection's valid
  // ones. The others fail on an unknown field, an operation that is no subscription, a filter
  // operator that is not supported and a missing payload.
  const std::vector<Case> cases = {
      {StartMessage("bad-token", kDeskQuery, StaffAuth("revoked@t1")), "UnauthorizedException"},
      {StartMessage("api-key", kDeskQuery, ApiKeyAuth("da2-public")), "UnauthorizedException"},
      {StartMessage("unknown", "subscription { onCreateRequest { id } }"), "ValidationError"},
      {StartMessage("query", "query { listRequests { items { id } } }"), "ValidationError"},
      {StartMessage("filter", kDeskQuery, std::nullopt,
                    {{"filter", {{"type", {{"contains", "a"}}}}}}),
       "ValidationError"},
      {{{"type", "start"}, {"id", "no-payload"}}, "BadRequestException"},
  };
  for (const auto& c : cases) {
    ann.Send(c.start);
    const json error = ann.ReadSkippingKa();
    EXPECT_EQ(error.value("type", ""), "error") << error.dump();
    EXPECT_EQ(error.value("id", ""), c.start["id"]) << error.dump();
    EXPECT_EQ(error["payload"]["errors"][0]["errorType"], c.error_type) << error.dump();
  }
  ann.Subscribe("ok");
  // Reusing an id that is still active is refused, and the first subscription under it goes on.
  ann.Send(StartMessage("ok"));
  EXPECT_EQ(ann.ReadSkippingKa()["payload"]["errors"][0]["errorType"], "DuplicatedOperationError");
  // The failed starts subscribed nothing: one event, one data message, for "ok".
  hub_->Publish("t1", {{"type", "x"}});
  EXPECT_EQ(ann.ReadSkippingKa().value("id", ""), "ok");
}

TEST_F(RealtimeHubTest, ApiKeyConnectionsConnectButCannotSubscribe) {
  Start(QuietOptions());
  Client guest(port_);
  ASSERT_FALSE(guest.OpenWith(ApiKeyAuth("da2-public")));
  guest.Init();
  // The key was good enough to connect, so this refusal concerns the subscription itself.
  guest.Send(StartMessage("s1"));
  const json error = guest.ReadSkippingKa();
  EXPECT_EQ(error.value("id", ""), "s1");
  EXPECT_EQ(error["payload"]["errors"][0]["errorType"], "UnauthorizedException");
}

TEST_F(RealtimeHubTest, KeepAliveArrivesAtTheConfiguredInterval) {
  HubOptions options;
  options.keep_alive_interval = 50ms;
  Start(options);
  Client ann(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ann.Init();
  const json ka = {{"type", "ka"}};
  // Uses Read() so that keep-alives are not skipped. The first may be the one sent after the ack,
  // but the other two need the 50 ms timer.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ann.Read(), ka) << i;
}

TEST_F(RealtimeHubTest, HandshakeAndConnectionLimits) {
  HubOptions options = QuietOptions();
  options.max_connections = 1;
  options.max_message_bytes = 1024;
  // Long enough that the connection holding the only slot is never dropped while the test runs,
  // however slowly the machine goes.
  options.init_timeout = 1h;
  Start(options);

  Client no_protocol(port_);
  // Offers credentials without "graphql-ws" and is turned away during the handshake. It does not
  // hold on to the only slot either, as the next client gets it.
  EXPECT_TRUE(no_protocol.Open(HeaderProtocol(StaffAuth("ann@t1"))));

  // A connection counts against the limit before it has sent connection_init.
  Client first(port_);
  ASSERT_FALSE(first.OpenWith(StaffAuth("ann@t1")));
  Client second(port_);
  EXPECT_TRUE(second.OpenWith(StaffAuth("bob@t1")));  // over the limit

  first.Init();
  // The id alone is 2048 characters, twice the limit of 1024 bytes, so the server ends the
  // connection instead of answering with an error.
  first.Send({{"type", "start"}, {"id", std::string(2048, 'x')}});
  EXPECT_TRUE(first.ReadSkippingKa().contains("closed"));
}

TEST_F(RealtimeHubTest, DropsAClientThatNeverSendsConnectionInit) {
  HubOptions options = QuietOptions();
  // Far below the client's own five-second wait, so the server should act first.
  options.init_timeout = 200ms;
  Start(options);

  Client silent(port_);
  ASSERT_FALSE(silent.OpenWith(StaffAuth("ann@t1")));
  const json reply = silent.Read();
  ASSERT_TRUE(reply.contains("closed")) << reply.dump();
  // Closed by the server, not abandoned by this client after its own wait.
  EXPECT_NE(reply["closed"],
            asio::error::make_error_code(asio::error::operation_aborted).message());
}

TEST_F(RealtimeHubTest, DeeplyNestedMessagesAreRefusedAndTheConnectionGoesOn) {
  Start(QuietOptions());
  Client ann(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ann.Init();
  // 60,000 characters nested 30,000 levels deep, small enough to pass as a message and therefore a
  // test of depth, not of size.
  const std::string deep = std::string(30000, '[') + std::string(30000, ']');
  // Nested in the message itself (the payload), and inside payload.data's JSON text.
  const std::vector<std::string> messages = {
      R"({"type":"start","id":"deep1","payload":{"query":"subscription { onCreateDeskEvent { type } }","variables":)" +
          deep + "}}",
      json{{"type", "start"},
           {"id", "deep2"},
           {"payload", {{"data", R"({"query":"x","variables":)" + deep + "}"}}}}
          .dump(),
  };
  for (const auto& text : messages) {
    ann.SendText(text);
    const json error = ann.ReadSkippingKa();
    EXPECT_EQ(error.value("type", ""), "error") << error.dump().substr(0, 200);
    EXPECT_EQ(error["payload"]["errors"][0]["errorType"], "BadRequestException") << error.dump();
  }
  ann.Subscribe("fine");
  hub_->Publish("t1", {{"type", "x"}});
  EXPECT_EQ(ann.ReadSkippingKa().value("id", ""), "fine");
}

TEST_F(RealtimeHubTest, OnlyActiveMembersWithoutPendingEnrollmentMayConnectOrSubscribe) {
  Start(QuietOptions());
  // Set before any connection is made, so dan's token verifies and it is the member check that
  // refuses him.
  FakeVerifier::Insert(deactivated_, "dan");
  for (const char* token : {"dan@t1", "pending-pat@t1"}) {
    Client client(port_);
    ASSERT_FALSE(client.OpenWith(StaffAuth(token)));
    client.Send({{"type", "connection_init"}});
    const json error = client.Read();
    EXPECT_EQ(error.value("type", ""), "connection_error") << token << " " << error.dump();
    EXPECT_EQ(error["payload"]["errors"][0]["errorType"], "UnauthorizedException") << token;
  }
  // The same checks apply to a start that brings its own credentials.
  Client ann(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ann.Init();
  for (const char* token : {"dan@t1", "pending-pat@t1"}) {
    // The token doubles as the subscription id, so the error can be matched to its case. Ann's
    // connection is valid, which leaves the credentials in the message as the cause.
    ann.Send(StartMessage(token, kDeskQuery, StaffAuth(token)));
    const json error = ann.ReadSkippingKa();
    EXPECT_EQ(error.value("id", ""), token) << error.dump();
    EXPECT_EQ(error["payload"]["errors"][0]["errorType"], "UnauthorizedException") << error.dump();
  }
}

TEST_F(RealtimeHubTest, ADeactivatedMemberStopsReceivingEvents) {
  Start(QuietOptions());
  Client ann(port_), bob(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ASSERT_FALSE(bob.OpenWith(StaffAuth("bob@t1")));
  ann.Init();
  bob.Init();
  ann.Subscribe("s1");
  bob.Subscribe("s1");
  // Done after both have subscribed, so this tests the check made when an event is delivered, not
  // the one made at start.
  FakeVerifier::Insert(deactivated_, "ann");
  hub_->Publish("t1", {{"type", "secret"}});
  const json ended = ann.ReadSkippingKa();
  EXPECT_EQ(ended.value("type", ""), "error") << ended.dump();
  EXPECT_EQ(ended.value("id", ""), "s1");
  EXPECT_EQ(ended["payload"]["errors"][0]["errorType"], "UnauthorizedException");
  EXPECT_EQ(bob.ReadSkippingKa()["payload"]["data"]["onCreateDeskEvent"]["type"], "secret");
  // The subscription is gone: a later event sends nothing before the answer to stop.
  hub_->Publish("t1", {{"type", "later"}});
  ann.Send({{"type", "stop"}, {"id", "s1"}});
  // If the old subscription were still alive, the "later" event would come before this answer. The
  // connection itself stays open; only the subscription has ended.
  EXPECT_EQ(ann.ReadSkippingKa(), (json{{"type", "complete"}, {"id", "s1"}}));
  // Nor may the open connection start a new subscription.
  ann.Send(StartMessage("s2"));
  const json refused = ann.ReadSkippingKa();
  EXPECT_EQ(refused.value("id", ""), "s2");
  EXPECT_EQ(refused["payload"]["errors"][0]["errorType"], "UnauthorizedException");
}

TEST_F(RealtimeHubTest, SigningOutEverywhereEndsOpenSubscriptionsAtOnce) {
  Start(QuietOptions());
  Client ann(port_), bob(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ASSERT_FALSE(bob.OpenWith(StaffAuth("bob@t1")));
  ann.Init();
  bob.Init();
  ann.Subscribe("s1");
  bob.Subscribe("s1");
  // The user is marked first, so that any check the hub makes from now on already sees her as
  // signed out.
  FakeVerifier::Insert(verifier_->signed_out, "ann");
  hub_->EndSessionsOf("ann", "");
  // Nothing has been published, so the messages come from ending the session: first the error for
  // the subscription, then one for the connection, then the close.
  const json ended = ann.ReadSkippingKa();
  EXPECT_EQ(ended.value("id", ""), "s1") << ended.dump();
  EXPECT_EQ(ended["payload"]["errors"][0]["errorType"], "UnauthorizedException");
  EXPECT_EQ(ann.ReadSkippingKa().value("type", ""), "connection_error");
  EXPECT_TRUE(ann.ReadSkippingKa().contains("closed"));
  // Bob is untouched.
  hub_->Publish("t1", {{"type", "x"}});
  EXPECT_EQ(bob.ReadSkippingKa().value("id", ""), "s1");
}

TEST_F(RealtimeHubTest, AQuietConnectionIsCheckedAgainAtEachKeepAlive) {
  HubOptions options;
  options.keep_alive_interval = 50ms;
  Start(options);
  Client ann(port_);
  ASSERT_FALSE(ann.OpenWith(StaffAuth("ann@t1")));
  ann.Init();
  ann.Subscribe("s1");
  // No event is published and EndSessionsOf() is not called, so only the repeated check at the
  // keep-alive can notice the sign-out.
  FakeVerifier::Insert(verifier_->signed_out, "ann");
  // Keep-alives sent before the change are skipped. The first other message already concerns the
  // whole connection, and the close follows it.
  const json error = ann.ReadSkippingKa();
  EXPECT_EQ(error.value("type", ""), "connection_error") << error.dump();
  EXPECT_TRUE(ann.ReadSkippingKa().contains("closed"));
}

}  // namespace
}  // namespace tavrimo::realtime
