/*
 * Keeps the registry of open realtime sessions and fans publisher calls out to them. HubCore maps
 * each session's address to a weak pointer under one mutex; Publish, EndSessionsOf and CloseAll
 * walk a snapshot of that map with the mutex free. This matters because dropping the last
 * reference to a session runs its destructor, which calls Leave and takes the same mutex.
 */
#include "realtime/hub.h"

#include "realtime/hub_core.h"
#include "realtime/session.h"

namespace tavrimo::realtime {
namespace detail {

bool HubCore::TryJoin(const std::shared_ptr<RealtimeSession>& session) {
  std::lock_guard lock(mutex_);
  // The limit test and the insert share one lock, so two sessions joining at once cannot both take
  // the last place.
  if (sessions_.size() >= options.max_connections) return false;
  sessions_.emplace(session.get(), session);
  return true;
}

void HubCore::Leave(const RealtimeSession* session) {
  std::lock_guard lock(mutex_);
  sessions_.erase(session);
}

std::vector<std::weak_ptr<RealtimeSession>> HubCore::Snapshot() const {
  std::lock_guard lock(mutex_);
  std::vector<std::weak_ptr<RealtimeSession>> out;
  out.reserve(sessions_.size());
  for (const auto& [key, session] : sessions_) out.push_back(session);
  return out;
}

std::size_t HubCore::Count() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

}  // namespace detail

Hub::Hub(std::shared_ptr<auth::TokenVerifier> verifier, HubOptions options)
    : core_(std::make_shared<detail::HubCore>(std::move(verifier), std::move(options))) {}

Hub::~Hub() = default;

void Hub::Publish(std::string_view tenant_id, const nlohmann::json& desk_event) {
  if (tenant_id.empty()) return;
  auto event =
      std::make_shared<const PublishedEvent>(PublishedEvent{std::string(tenant_id), desk_event});
  // Sessions are copied under the lock and reached outside it; each one filters by tenant and
  // subscription on its own strand.
  for (const auto& weak : core_->Snapshot()) {
    if (auto session = weak.lock()) session->Deliver(event);
  }
}

http::UpgradeHandler Hub::MakeUpgradeHandler() {
  // Captures the shared core, not this, so the handler and its sessions can outlive the Hub.
  return [core = core_](boost::beast::tcp_stream stream, http::Request request,
                        http::ConnectionLease lease) {
    std::make_shared<RealtimeSession>(std::move(stream), core, std::move(lease))
        ->Run(std::move(request));
  };
}

std::size_t Hub::ConnectionCount() const { return core_->Count(); }

void Hub::EndSessionsOf(const std::string& user_id, const std::string& origin_jti) {
  if (user_id.empty()) return;
  for (const auto& weak : core_->Snapshot()) {
    if (auto session = weak.lock()) session->EndSessionsOf(user_id, origin_jti);
  }
}

void Hub::CloseAll() {
  for (const auto& weak : core_->Snapshot()) {
    if (auto session = weak.lock()) session->Close();
  }
}

}  // namespace tavrimo::realtime
