#pragma once
// The realtime hub: AppSync's realtime WebSocket protocol on /graphql/realtime, carrying the
// one subscription `onCreateDeskEvent` to signed-in members of the event's tenant.
//
// Wiring:
//   auto hub = std::make_shared<realtime::Hub>(token_verifier, realtime::HubOptions{});
//   router->AddUpgrade(std::string(realtime::kRealtimePath), hub->MakeUpgradeHandler());
//   … after writing a DeskEvent:  hub->Publish(tenant_id, desk_event_json);
//
// Message sequence (client → server ⇒ answer):
//   handshake with subprotocols ["graphql-ws", "header-<base64url JSON {Authorization, host}>"]
//     ⇒ 101 selecting "graphql-ws" (400 without it, 503 over the connection limit)
//   {type:"connection_init"} ⇒ {type:"connection_ack", payload:{connectionTimeoutMs:300000}},
//   {type:"ka"}
//     (bad or missing credentials ⇒ {type:"connection_error", payload:{errors:[{errorType:
//     "UnauthorizedException", message}]}} and the socket closes)
//   {type:"start", id, payload:{data:"{\"query\":…,\"variables\":…}",
//   extensions:{authorization:{…}}}}
//     ⇒ {type:"start_ack", id}, or {type:"error", id, payload:{errors:[{errorType, message}]}}
//   each published event of the subscriber's tenant ⇒ {type:"data", id,
//   payload:{data:{onCreateDeskEvent:{…selected fields}}}} {type:"stop", id} ⇒ {type:"complete",
//   id} every keep_alive_interval ⇒ {type:"ka"}

#include <chrono>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "auth/identity.h"
#include "http/router.h"
#include "realtime/connection_auth.h"

namespace tavrimo::realtime {

inline constexpr std::string_view kRealtimePath = "/graphql/realtime";
inline constexpr std::string_view kDeskEventSubscription = "onCreateDeskEvent";

struct HubOptions {
  /// How often the server sends `ka`. Clients give up after kConnectionTimeoutMs without one.
  std::chrono::milliseconds keep_alive_interval{std::chrono::seconds(60)};
  /// Time allowed between the handshake and `connection_init`.
  std::chrono::milliseconds init_timeout{std::chrono::seconds(30)};
  /// WebSocket handshake deadline.
  std::chrono::milliseconds handshake_timeout{std::chrono::seconds(30)};
  /// A connection whose peer answers no ping for this long is dropped (pings are sent at
  /// half this interval, so a quiet but healthy subscriber stays connected).
  std::chrono::milliseconds idle_timeout{std::chrono::minutes(5)};
  std::size_t max_connections = 1000;
  std::size_t max_subscriptions_per_connection = 100;
  std::size_t max_message_bytes = 64 * 1024;
  /// Messages waiting to be written to one client; past this the client is too slow and the
  /// connection is closed (it reconnects and reloads) rather than buffering without bound.
  std::size_t max_queued_messages = 256;
  /// Checks API keys of the public client. Empty: no API key is accepted.
  Authorizer::ApiKeyCheck api_key_valid;
  /// Checks the membership behind a staff token at connect, at every start, and again before
  /// events are delivered. Empty: no membership check.
  Authorizer::MemberCheck member_check;
};

namespace detail {
struct HubCore;
}

class Hub {
 public:
  /// `verifier` must be thread-safe: sessions call it from the I/O threads.
  Hub(std::shared_ptr<auth::TokenVerifier> verifier, HubOptions options = {});
  ~Hub();
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  /// Delivers a DeskEvent record (its fields `type`, `occurredAt`, `actor`, `requestId`,
  /// `workOrderId`, `fileNodeId`, `appealId`, `deepLink`, `payloadJson`, …) to every
  /// subscription of members of `tenant_id`. Thread-safe; never blocks on the network.
  void Publish(std::string_view tenant_id, const nlohmann::json& desk_event);

  /// The handler for Router::AddUpgrade(kRealtimePath, …).
  http::UpgradeHandler MakeUpgradeHandler();

  /// Open connections (including ones still in the handshake).
  std::size_t ConnectionCount() const;

  /// Closes every connection (going away). For orderly shutdown.
  void CloseAll();

  /// Ends what a signed-out user still has open: subscriptions made with their tokens get an
  /// Unauthorized error and stop, and connections they opened close. `origin_jti` empty: every
  /// sign-in of the user (global sign-out, password reset); else only that one. Any thread.
  void EndSessionsOf(const std::string& user_id, const std::string& origin_jti);

 private:
  std::shared_ptr<detail::HubCore> core_;
};

}  // namespace tavrimo::realtime
