#pragma once
// State shared by the hub and its sessions. Internal to the realtime module.

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "realtime/connection_auth.h"
#include "realtime/hub.h"

namespace tavrimo::realtime {

class RealtimeSession;

/// One published event, shared by every session that delivers it.
struct PublishedEvent {
  std::string tenant_id;
  nlohmann::json item;
};

namespace detail {

struct HubCore {
  HubCore(std::shared_ptr<auth::TokenVerifier> verifier, HubOptions hub_options)
      : options(std::move(hub_options)),
        authorizer(std::move(verifier), options.api_key_valid, options.member_check) {}

  /// Registers a session unless the connection limit is reached.
  bool TryJoin(const std::shared_ptr<RealtimeSession>& session);
  void Leave(const RealtimeSession* session);
  /// The live sessions, copied under the lock so that sending happens outside it.
  std::vector<std::weak_ptr<RealtimeSession>> Snapshot() const;
  std::size_t Count() const;

  const HubOptions options;
  const Authorizer authorizer;

 private:
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  std::unordered_map<const RealtimeSession*, std::weak_ptr<RealtimeSession>> sessions_;
};

}  // namespace detail
}  // namespace tavrimo::realtime
