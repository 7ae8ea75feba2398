#pragma once
// One realtime WebSocket connection. Internal to the realtime module; structured like
// Boost.Beast's websocket server examples: shared_from_this, every step on the connection's
// strand, do_x starts an async step and on_x completes it, one Fail().

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "auth/identity.h"
#include "http/router.h"
#include "realtime/hub_core.h"
#include "realtime/subscription_document.h"
#include "realtime/subscription_filter.h"

namespace tavrimo::realtime {

class RealtimeSession : public std::enable_shared_from_this<RealtimeSession> {
 public:
  /// `lease` keeps the connection counted by the server while the session lives.
  RealtimeSession(boost::beast::tcp_stream&& stream, std::shared_ptr<detail::HubCore> hub,
                  http::ConnectionLease lease = {});
  ~RealtimeSession();

  /// Answers the upgrade request (on the stream's strand).
  void Run(http::Request upgrade);
  /// Queues an event for this connection's matching subscriptions. Any thread.
  void Deliver(std::shared_ptr<const PublishedEvent> event);
  /// Closes the connection with "going away". Any thread.
  void Close();
  /// Stops what a signed-out user has open here (see Hub::EndSessionsOf). Any thread.
  void EndSessionsOf(std::string user_id, std::string origin_jti);

 private:
  struct Subscription {
    auth::Caller caller;  // whose credentials the subscription was started with
    std::string tenant_id;
    SubscriptionDocument document;
    SubscriptionFilter filter;
  };

  void OnRun();
  void DoReject(http::beast_http::status status, std::string reason);
  void OnAccept(boost::beast::error_code ec);
  void DoRead();
  void OnRead(boost::beast::error_code ec, std::size_t bytes);
  void OnInitTimeout(boost::beast::error_code ec);
  void DoKeepAlive();
  void OnKeepAlive(boost::beast::error_code ec);
  void OnDeliver(const PublishedEvent& event);

  void HandleMessage(const std::string& text);
  void HandleInit();
  void HandleStart(const nlohmann::json& message);
  void HandleStop(const nlohmann::json& message);
  /// Drops every subscription whose caller may no longer receive events, telling the client
  /// why; closes the connection when its own caller may not.
  void RecheckCallers();
  void EndSubscription(const std::string& id, const std::string& message);
  void SendError(std::string_view id, std::string_view error_type, std::string_view message);

  void Send(std::string message);
  void DoWrite();
  void OnWrite(boost::beast::error_code ec, std::size_t bytes);
  void DoClose(boost::beast::websocket::close_code code);
  void OnClose(boost::beast::error_code ec);
  void Fail(boost::beast::error_code ec, const char* what);

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  std::shared_ptr<detail::HubCore> hub_;
  http::ConnectionLease lease_;
  boost::beast::flat_buffer buffer_;
  http::Request upgrade_;
  std::optional<http::Response> rejection_;
  boost::asio::steady_timer init_timer_;
  boost::asio::steady_timer keep_alive_timer_;

  nlohmann::json offered_authorization_;
  std::optional<auth::Caller> caller_;  // set by a successful connection_init
  std::map<std::string, Subscription> subscriptions_;

  std::deque<std::string> queue_;   // front() is being written while non-empty
  bool close_after_flush_ = false;  // write what is queued, then close
  bool closing_ = false;            // accept no further messages or events
  bool close_started_ = false;
};

}  // namespace tavrimo::realtime
