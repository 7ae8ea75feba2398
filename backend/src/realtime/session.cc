/*
 * Runs one realtime WebSocket connection from the upgrade request to its close. OnRun checks the
 * offer, joins the hub and accepts; OnAccept starts the read loop, and HandleMessage routes
 * connection_init, start and stop. Events and sign-outs may come from any thread and are posted to
 * the stream's executor, where the handlers share caller_, subscriptions_, queue_ and the closing
 * flags without a lock. Protocol messages go through Send, which keeps one write in flight.
 * Pending handlers hold the session by shared_ptr, so it lives until the last one is done.
 */
#include "realtime/session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <iostream>
#include <utility>
#include <vector>

#include "core/json_text.h"
#include "realtime/messages.h"

namespace tavrimo::realtime {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;

constexpr std::size_t kMaxIdLength = 256;

// A non-object, a missing field and a field of another type all give an empty string, so callers
// test for empty alone.
std::string StringField(const json& object, const char* name) {
  if (!object.is_object()) return {};
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const json& ObjectField(const json& object, const char* name) {
  // Static, so the returned reference outlives the call. Missing fields and non-objects both read
  // as null, which lets calls be nested.
  static const json kNull = nullptr;
  if (!object.is_object()) return kNull;
  const auto it = object.find(name);
  return it != object.end() && it->is_object() ? *it : kNull;
}

}  // namespace

RealtimeSession::RealtimeSession(beast::tcp_stream&& stream, std::shared_ptr<detail::HubCore> hub,
                                 http::ConnectionLease lease)
    : ws_(std::move(stream)),
      hub_(std::move(hub)),
      lease_(std::move(lease)),
      init_timer_(ws_.get_executor()),
      keep_alive_timer_(ws_.get_executor()) {}

// A session rejected before joining also gets here; Leave then finds no entry to erase.
RealtimeSession::~RealtimeSession() { hub_->Leave(this); }

void RealtimeSession::Run(http::Request upgrade) {
  upgrade_ = std::move(upgrade);
  asio::dispatch(ws_.get_executor(),
                 beast::bind_front_handler(&RealtimeSession::OnRun, shared_from_this()));
}

void RealtimeSession::OnRun() {
  auto offer = ReadHandshakeOffer(upgrade_);
  if (!offer.graphql_ws) {
    return DoReject(http::beast_http::status::bad_request,
                    "the graphql-ws subprotocol is required\n");
  }
  // Joining comes before the accept, so connections still in the handshake count towards the
  // limit, and after the protocol check, so a request answered with 400 takes no place.
  if (!hub_->TryJoin(shared_from_this())) {
    return DoReject(http::beast_http::status::service_unavailable,
                    "too many realtime connections\n");
  }
  offered_authorization_ = std::move(offer.authorization);

  const auto& options = hub_->options;
  beast::get_lowest_layer(ws_).expires_never();  // the websocket timeouts below take over
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = options.handshake_timeout;
  timeouts.idle_timeout = options.idle_timeout;
  timeouts.keep_alive_pings = true;
  ws_.set_option(timeouts);
  ws_.read_message_max(options.max_message_bytes);
  // Beast does not choose a subprotocol itself, and a browser that offered some fails the
  // connection if the response names none.
  ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(http::beast_http::field::sec_websocket_protocol, kGraphqlWsProtocol);
    response.set(http::beast_http::field::server, "tavrimo_backend");
  }));
  ws_.async_accept(upgrade_,
                   beast::bind_front_handler(&RealtimeSession::OnAccept, shared_from_this()));
}

// Answers in plain HTTP on the raw stream. The response is a member because async_write refers to
// it until completion, and prepare_payload must follow the body, from which it sets
// Content-Length.
void RealtimeSession::DoReject(http::beast_http::status status, std::string reason) {
  rejection_.emplace(status, upgrade_.version());
  rejection_->set(http::beast_http::field::content_type, "text/plain");
  rejection_->keep_alive(false);
  rejection_->body() = std::move(reason);
  rejection_->prepare_payload();
  beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
  http::beast_http::async_write(ws_.next_layer(), *rejection_,
                                [self = shared_from_this()](beast::error_code, std::size_t) {
                                  beast::error_code ignored;
                                  beast::get_lowest_layer(self->ws_).socket().shutdown(
                                      asio::ip::tcp::socket::shutdown_send, ignored);
                                });
}

void RealtimeSession::OnAccept(beast::error_code ec) {
  if (ec) return Fail(ec, "accept");
  init_timer_.expires_after(hub_->options.init_timeout);
  init_timer_.async_wait(
      beast::bind_front_handler(&RealtimeSession::OnInitTimeout, shared_from_this()));
  DoRead();
}

void RealtimeSession::OnInitTimeout(beast::error_code ec) {
  // ec is set when the timer was cancelled. caller_ is tested too because the timer may have
  // expired, with this handler already queued, just before HandleInit cancelled it.
  if (ec || caller_ || closing_) return;
  DoClose(websocket::close_code::policy_error);
}

void RealtimeSession::DoRead() {
  ws_.async_read(buffer_, beast::bind_front_handler(&RealtimeSession::OnRead, shared_from_this()));
}

// The next read starts only after the message is handled, so messages take effect in the order
// sent. An error ends the loop and drops its hold on the session.
void RealtimeSession::OnRead(beast::error_code ec, std::size_t) {
  if (ec) return Fail(ec, "read");
  std::string text = beast::buffers_to_string(buffer_.data());
  buffer_.consume(buffer_.size());
  if (!closing_) HandleMessage(text);
  // Keep reading while closing too: the peer's close frame arrives through the read.
  DoRead();
}

void RealtimeSession::HandleMessage(const std::string& text) {
  // Bounded before a tree exists: a deeply nested message would otherwise exhaust the stack
  // in the copies and walks below.
  auto parsed = ParseUntrustedJson(text);
  if (!parsed)
    return SendError("", error_type::kBadRequest,
                     "Message is not usable JSON: " + parsed.error().message);
  const json message = *std::move(parsed);
  const std::string type = StringField(message, "type");
  if (type.empty()) {
    return SendError("", error_type::kBadRequest, "Message must be a JSON object with a type");
  }
  if (type == "connection_init") return HandleInit();
  if (type == "start") return HandleStart(message);
  if (type == "stop") return HandleStop(message);
  SendError(StringField(message, "id"), error_type::kUnsupported,
            "Unsupported message type " + type);
}

void RealtimeSession::HandleInit() {
  if (caller_) return Send(ConnectionAckMessage());
  auto caller = hub_->authorizer.Authorize(offered_authorization_);
  if (!caller.ok()) {
    Send(ConnectionErrorMessage(error_type::kUnauthorized, caller.error().message));
    // The flags may follow Send because OnWrite cannot run before this handler returns. OnWrite
    // closes the socket once the queue is empty, so the client gets the error first; closing_
    // keeps OnRead from handling further messages.
    close_after_flush_ = true;
    closing_ = true;
    return;
  }
  caller_ = *std::move(caller);
  init_timer_.cancel();
  Send(ConnectionAckMessage());
  Send(KeepAliveMessage());
  DoKeepAlive();
}

// The id, init, duplicate and limit tests come before the costlier parsing and token check.
// Nothing is stored until the last test has passed, so a refused start leaves the existing
// subscriptions as they were.
void RealtimeSession::HandleStart(const json& message) {
  const std::string id = StringField(message, "id");
  if (id.empty() || id.size() > kMaxIdLength) {
    return SendError("", error_type::kBadRequest, "start requires an id of 1 to 256 characters");
  }
  if (!caller_) {
    return SendError(id, error_type::kBadRequest, "connection_init must be sent before start");
  }
  if (subscriptions_.contains(id)) {
    return SendError(id, error_type::kDuplicate, "A subscription with this id already exists");
  }
  if (subscriptions_.size() >= hub_->options.max_subscriptions_per_connection) {
    return SendError(id, error_type::kLimitExceeded,
                     "Subscription limit exceeded for this connection");
  }

  const json& payload = ObjectField(message, "payload");
  json decoded;  // payload.data, the request as JSON text
  // Stays on payload when data is absent, empty or not a string, so query and variables may also
  // sit directly in payload. decoded is declared at this level because request may point to it
  // until the method ends.
  const json* request = &payload;
  if (const auto data = StringField(payload, "data"); !data.empty()) {
    auto parsed = ParseUntrustedJson(data);
    if (!parsed)
      return SendError(id, error_type::kBadRequest,
                       "start payload.data: " + parsed.error().message);
    decoded = *std::move(parsed);
    request = &decoded;
  }
  const std::string query = StringField(*request, "query");
  if (query.empty()) {
    return SendError(id, error_type::kBadRequest,
                     "start payload.data must be JSON text of {query, variables}");
  }
  auto document = ParseSubscriptionDocument(query);
  if (!document.ok()) return SendError(id, error_type::kValidation, document.error().message);
  if (document->root_field != kDeskEventSubscription) {
    return SendError(id, error_type::kValidation,
                     "Validation error of type FieldUndefined: Field '" + document->root_field +
                         "' in type 'Subscription' is undefined");
  }

  // Each subscription is authorised on its own; a start without credentials uses the
  // connection's.
  const json& authorization = ObjectField(ObjectField(payload, "extensions"), "authorization");
  // An authorization that is missing or not an object reads as null and selects a copy of the
  // connection's caller.
  Result<auth::Caller> caller = authorization.is_null() ? Result<auth::Caller>(*caller_)
                                                        : hub_->authorizer.Authorize(authorization);
  // The connection's caller was checked at connection_init; a deactivation or sign-out since
  // then must not let a new subscription through.
  if (caller.ok() && authorization.is_null()) {
    if (auto still = hub_->authorizer.Recheck(*caller); !still)
      caller = Result<auth::Caller>(still.error());
  }
  if (!caller.ok()) return SendError(id, error_type::kUnauthorized, caller.error().message);
  // An API key can pass Authorize but not this test. An empty tenant is refused because events are
  // matched to subscriptions by tenant.
  if (caller->kind != auth::CallerKind::kStaff || caller->claims.tenant_id.empty()) {
    return SendError(id, error_type::kUnauthorized,
                     "Not Authorized to access onCreateDeskEvent on type Subscription");
  }

  const json& variables = ObjectField(*request, "variables");
  auto filter = SubscriptionFilter::Parse(variables.is_object() && variables.contains("filter")
                                              ? variables.at("filter")
                                              : json(nullptr));
  if (!filter.ok()) return SendError(id, error_type::kValidation, filter.error().message);

  // Copied first because caller is moved from in the next statement. The tenant comes from the
  // claims, not from the message.
  const std::string tenant_id = caller->claims.tenant_id;
  subscriptions_.emplace(
      id, Subscription{*std::move(caller), tenant_id, *std::move(document), *std::move(filter)});
  // OnDeliver runs on the same executor and cannot slip in after the insert, so start_ack is
  // queued before the first data message.
  Send(StartAckMessage(id));
}

void RealtimeSession::HandleStop(const json& message) {
  const std::string id = StringField(message, "id");
  if (id.empty()) return SendError("", error_type::kBadRequest, "stop requires an id");
  subscriptions_.erase(id);
  Send(CompleteMessage(id));
}

void RealtimeSession::SendError(std::string_view id, std::string_view error_type,
                                std::string_view message) {
  Send(ErrorMessage(id, error_type, message));
}

// Only posts the work, so the publisher does not wait for filtering or writing; the handler shares
// ownership of the event.
void RealtimeSession::Deliver(std::shared_ptr<const PublishedEvent> event) {
  asio::post(ws_.get_executor(),
             [self = shared_from_this(), event = std::move(event)] { self->OnDeliver(*event); });
}

void RealtimeSession::OnDeliver(const PublishedEvent& event) {
  if (!caller_ || closing_) return;
  // A sign-in may have ended (signed out, member deactivated) since the subscription started:
  // each receiving subscription's caller is checked again, once per sign-in and event.
  std::map<std::string, Status> checked;
  // Collected here and ended after the loop, because EndSubscription erases from the map being
  // walked.
  std::vector<std::pair<std::string, std::string>> ended;
  for (const auto& [id, subscription] : subscriptions_) {
    if (subscription.tenant_id != event.tenant_id || !subscription.filter.Matches(event.item)) {
      continue;
    }
    const auto& claims = subscription.caller.claims;
    // The newline keeps the parts apart: without it, "ab" with "c" and "a" with "bc" would share
    // the key "abc" and one verdict.
    const std::string key = claims.sub + "\n" + claims.origin_jti;
    auto verdict = checked.find(key);
    if (verdict == checked.end())
      verdict = checked.emplace(key, hub_->authorizer.Recheck(subscription.caller)).first;
    if (!verdict->second) {
      ended.emplace_back(id, verdict->second.error().message);
      continue;
    }
    Send(DataMessage(id, subscription.document.root_response_key,
                     ApplySelection(subscription.document.fields, event.item, "DeskEvent")));
  }
  for (const auto& [id, why] : ended) EndSubscription(id, why);
}

// id must not refer to the map's own key, which the erase destroys before SendError reads it.
// Callers pass copies from their ended lists.
void RealtimeSession::EndSubscription(const std::string& id, const std::string& message) {
  subscriptions_.erase(id);
  SendError(id, error_type::kUnauthorized, message);
}

void RealtimeSession::RecheckCallers() {
  if (!caller_ || closing_) return;
  // Losing the connection's own caller closes the whole connection, including subscriptions
  // started with other credentials. Otherwise only the subscriptions whose caller is refused end.
  if (auto s = hub_->authorizer.Recheck(*caller_); !s) {
    Send(ConnectionErrorMessage(error_type::kUnauthorized, s.error().message));
    close_after_flush_ = true;
    closing_ = true;
    return;
  }
  std::vector<std::pair<std::string, std::string>> ended;
  for (const auto& [id, subscription] : subscriptions_) {
    if (auto s = hub_->authorizer.Recheck(subscription.caller); !s)
      ended.emplace_back(id, s.error().message);
  }
  for (const auto& [id, why] : ended) EndSubscription(id, why);
}

void RealtimeSession::EndSessionsOf(std::string user_id, std::string origin_jti) {
  asio::post(ws_.get_executor(), [self = shared_from_this(), user_id = std::move(user_id),
                                  origin_jti = std::move(origin_jti)] {
    if (!self->caller_ || self->closing_) return;
    // With origin_jti "A" only callers from that sign-in match; an empty one matches every sign-in
    // of the user.
    const auto signed_out = [&](const auth::Caller& caller) {
      return caller.kind == auth::CallerKind::kStaff && caller.claims.sub == user_id &&
             (origin_jti.empty() || caller.claims.origin_jti == origin_jti);
    };
    std::vector<std::string> ended;
    for (const auto& [id, subscription] : self->subscriptions_) {
      if (signed_out(subscription.caller)) ended.push_back(id);
    }
    // These errors are queued before the connection error. As a subscription may have its own
    // caller, a connection can lose some subscriptions and stay open.
    for (const auto& id : ended) self->EndSubscription(id, "You have been signed out.");
    if (signed_out(*self->caller_)) {
      self->Send(ConnectionErrorMessage(error_type::kUnauthorized, "You have been signed out."));
      self->close_after_flush_ = true;
      self->closing_ = true;
    }
  });
}

void RealtimeSession::DoKeepAlive() {
  keep_alive_timer_.expires_after(hub_->options.keep_alive_interval);
  keep_alive_timer_.async_wait(
      beast::bind_front_handler(&RealtimeSession::OnKeepAlive, shared_from_this()));
}

void RealtimeSession::OnKeepAlive(beast::error_code ec) {
  if (ec || closing_) return;
  // Also the moment to notice a deactivation or sign-out on a connection that hears no events.
  RecheckCallers();
  if (closing_) return;
  Send(KeepAliveMessage());
  DoKeepAlive();
}

void RealtimeSession::Close() {
  asio::post(ws_.get_executor(),
             [self = shared_from_this()] { self->DoClose(websocket::close_code::going_away); });
}

void RealtimeSession::Send(std::string message) {
  if (closing_ && !close_after_flush_) return;
  // The count includes the message being written. With the default of 256, a message that finds
  // 256 in the queue is dropped and the connection closed.
  if (queue_.size() >= hub_->options.max_queued_messages) {
    std::cerr << "[realtime] client too slow; closing its connection\n";
    return DoClose(websocket::close_code::try_again_later);
  }
  queue_.push_back(std::move(message));
  // A size of 1 means no write was running; otherwise OnWrite picks the message up in turn. Beast
  // allows one async_write at a time.
  if (queue_.size() == 1) DoWrite();
}

void RealtimeSession::DoWrite() {
  ws_.text(true);
  // The buffer refers to the front string without copying it, so the string must stay in the queue
  // until OnWrite pops it.
  ws_.async_write(asio::buffer(queue_.front()),
                  beast::bind_front_handler(&RealtimeSession::OnWrite, shared_from_this()));
}

void RealtimeSession::OnWrite(beast::error_code ec, std::size_t) {
  if (ec) return Fail(ec, "write");
  queue_.pop_front();
  if (!queue_.empty()) return DoWrite();
  if (close_after_flush_) DoClose(websocket::close_code::policy_error);
}

// May be called repeatedly: close_started_ lets only the first call reach async_close. Clearing
// close_after_flush_ makes Send drop later messages and keeps OnWrite from closing again.
void RealtimeSession::DoClose(websocket::close_code code) {
  closing_ = true;
  close_after_flush_ = false;
  if (close_started_) return;
  close_started_ = true;
  init_timer_.cancel();
  keep_alive_timer_.cancel();
  // Whatever is still queued is dropped; only the write in flight (the front) completes.
  if (queue_.size() > 1) queue_.erase(queue_.begin() + 1, queue_.end());
  if (!ws_.is_open()) return;
  ws_.async_close(code, beast::bind_front_handler(&RealtimeSession::OnClose, shared_from_this()));
}

void RealtimeSession::OnClose(beast::error_code ec) {
  if (ec) Fail(ec, "close");
}

// Starts no new operation, and cancelling the timers makes their handlers return and release the
// session. Ordinary disconnects and timeouts are not logged.
void RealtimeSession::Fail(beast::error_code ec, const char* what) {
  closing_ = true;
  close_after_flush_ = false;
  init_timer_.cancel();
  keep_alive_timer_.cancel();
  if (ec == asio::error::operation_aborted || ec == websocket::error::closed ||
      ec == asio::error::eof || ec == beast::error::timeout ||
      ec == asio::error::connection_reset || ec == asio::error::broken_pipe) {
    return;
  }
  std::cerr << "[realtime] " << what << ": " << ec.message() << "\n";
}

}  // namespace tavrimo::realtime
