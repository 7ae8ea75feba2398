#pragma once
// How realtime clients prove who they are. The WebSocket handshake offers the subprotocols
// "graphql-ws" and "header-<base64url of a JSON object>"; that object is
// {Authorization: <access token>, host} for staff or {host, x-amz-date, x-api-key} for the
// public client. A `start` message may carry the same object in extensions.authorization.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "auth/identity.h"
#include "core/result.h"
#include "http/router.h"

namespace tavrimo::realtime {

inline constexpr std::string_view kGraphqlWsProtocol = "graphql-ws";

struct HandshakeOffer {
  bool graphql_ws = false;  // the client offered "graphql-ws"
  /// The decoded authorization object; null when the client sent none or it did not decode.
  nlohmann::json authorization;
};

/// Reads the offered subprotocols of an upgrade request. Falls back to the older form, a
/// `header` query parameter holding standard base64 of the same object.
HandshakeOffer ReadHandshakeOffer(const http::Request& upgrade);

/// Turns an authorization object into a caller. Thread-safe when the verifier and the API-key
/// check are.
class Authorizer {
 public:
  using ApiKeyCheck = std::function<bool(std::string_view)>;
  /// Whether the member behind verified claims may still use the service (membership in the
  /// token's tenant, not deactivated). Errors are refusals.
  using MemberCheck = std::function<Status(const auth::Claims&)>;

  /// `verifier` checks staff access tokens; `api_key_valid` checks API keys (empty: none is
  /// valid); `member_check` (may be empty) the membership behind a token.
  Authorizer(std::shared_ptr<auth::TokenVerifier> verifier, ApiKeyCheck api_key_valid,
             MemberCheck member_check = {});

  /// A staff caller for a valid `Authorization` token of an active member who has no two-factor
  /// enrollment outstanding (claims from the verifier only), an API-key caller for a valid
  /// `x-api-key`; kUnauthorized otherwise. Field names are matched without regard to case.
  Result<auth::Caller> Authorize(const nlohmann::json& authorization) const;

  /// Whether a caller authorised earlier still may receive events: not signed out, still an
  /// active member, no enrollment outstanding. API-key callers always may.
  Status Recheck(const auth::Caller& caller) const;

 private:
  Status CheckMember(const auth::Claims& claims) const;

  std::shared_ptr<auth::TokenVerifier> verifier_;
  ApiKeyCheck api_key_valid_;
  MemberCheck member_check_;
};

}  // namespace tavrimo::realtime
