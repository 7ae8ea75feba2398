/*
 * Decides who may open a realtime connection and whether they may keep it. ReadHandshakeOffer
 * pulls an authorization object out of the upgrade request, and Authorize turns such an object
 * into a staff or API-key caller. Recheck later tests an accepted caller again without needing the
 * token. Authorize and Recheck both end in CheckMember for staff, so the same membership rules
 * hold at both times.
 */
#include "realtime/connection_auth.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/json_text.h"
#include "objects/encoding.h"
#include "objects/url_query.h"

namespace tavrimo::realtime {
namespace {

using nlohmann::json;

constexpr std::string_view kHeaderPrefix = "header-";
// The authorization object is flat: a few strings.
constexpr std::size_t kMaxAuthorizationDepth = 4;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Missing text, bad JSON and JSON that is not an object all become null, so callers have a single
// "nothing usable" case to test.
json DecodeObject(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  auto value = ParseUntrustedJson(*text, kMaxAuthorizationDepth);
  return value && value->is_object() ? *std::move(value) : json(nullptr);
}

/// The string value of `name` in `object`, compared case-insensitively; empty when absent.
std::string Field(const json& object, std::string_view name) {
  for (const auto& [key, value] : object.items()) {
    const bool same = key.size() == name.size() &&
                      std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                      });
    // A matching name with a non-string value is passed over, and the search goes on, since names
    // that differ only in case can occur side by side.
    if (same && value.is_string()) return value.get<std::string>();
  }
  return {};
}

}  // namespace

HandshakeOffer ReadHandshakeOffer(const http::Request& upgrade) {
  HandshakeOffer offer;
  offer.authorization = nullptr;
  // The header may be sent several times and each one may hold a comma-separated list, so both
  // levels are walked.
  auto [first, last] = upgrade.equal_range(http::beast_http::field::sec_websocket_protocol);
  for (auto it = first; it != last; ++it) {
    std::string_view list = it->value();
    while (!list.empty()) {
      const auto comma = list.find(',');
      const auto item = Trim(list.substr(0, comma));
      list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
      if (item == kGraphqlWsProtocol) {
        offer.graphql_ws = true;
      } else if (item.starts_with(kHeaderPrefix) && offer.authorization.is_null()) {
        // An item that does not decode leaves the value null, so a later item, or the query string
        // below, can still supply it; the first one that decodes wins.
        offer.authorization =
            DecodeObject(objects::Base64UrlDecode(item.substr(kHeaderPrefix.size())));
      }
    }
  }
  // The query string is only a fallback. It carries standard base64, whereas the protocol header
  // needs the URL-safe alphabet because "/" and "=" are not allowed in a protocol name.
  if (offer.authorization.is_null()) {
    const auto target = upgrade.target();
    const auto question = target.find('?');
    if (question != std::string_view::npos) {
      if (auto params = objects::ParseQuery(target.substr(question + 1))) {
        if (auto header = objects::UniqueParam(*params, "header")) {
          offer.authorization = DecodeObject(objects::Base64Decode(*header));
        }
      }
    }
  }
  return offer;
}

Authorizer::Authorizer(std::shared_ptr<auth::TokenVerifier> verifier, ApiKeyCheck api_key_valid,
                       MemberCheck member_check)
    : verifier_(std::move(verifier)),
      api_key_valid_(std::move(api_key_valid)),
      member_check_(std::move(member_check)) {}

Status Authorizer::CheckMember(const auth::Claims& claims) const {
  if (auth::MfaEnrollmentRequired(claims)) {
    return Error::Unauthorized("Set up two-factor sign-in before subscribing.");
  }
  if (member_check_) {
    if (auto s = member_check_(claims); !s) {
      // Only messages of Unauthorized errors reach the client; other failures, such as a storage
      // error, get a general text so that internal details stay here.
      return Error::Unauthorized(s.error().code == ErrorCode::kUnauthorized
                                     ? s.error().message
                                     : "You are not authorized to make this call.");
    }
  }
  return Status::Ok();
}

Status Authorizer::Recheck(const auth::Caller& caller) const {
  // Callers that are not staff have no sign-in to test again, so they pass.
  if (caller.kind != auth::CallerKind::kStaff) return Status::Ok();
  if (!verifier_) return Error::Unauthorized("Token verification is not available.");
  // The check works on a copy because `caller` is const, and CheckMember then judges that same
  // copy.
  auth::Claims current = caller.claims;
  if (auto s = verifier_->CheckStillSignedIn(current); !s) {
    return Error::Unauthorized(s.error().code == ErrorCode::kUnauthorized
                                   ? s.error().message
                                   : "You are not authorized to make this call.");
  }
  return CheckMember(current);
}

Result<auth::Caller> Authorizer::Authorize(const json& authorization) const {
  if (!authorization.is_object()) {
    return Error::Unauthorized("Valid authorization header not provided.");
  }
  std::string token = Field(authorization, "Authorization");
  if (token.starts_with("Bearer ")) token.erase(0, 7);
  // A token, once present, settles the matter: if it is refused, the API key is not tried.
  if (!token.empty()) {
    if (!verifier_) return Error::Unauthorized("Token verification is not available.");
    auto claims = verifier_->Verify(token);
    if (!claims.ok()) return Error::Unauthorized("You are not authorized to make this call.");
    if (auto s = CheckMember(*claims); !s) return s.error();
    return auth::Caller{auth::CallerKind::kStaff, *std::move(claims)};
  }
  const std::string api_key = Field(authorization, "x-api-key");
  if (!api_key.empty()) {
    // Without a configured check, every API key is refused.
    if (!api_key_valid_ || !api_key_valid_(api_key)) {
      return Error::Unauthorized("You are not authorized to make this call.");
    }
    return auth::Caller{auth::CallerKind::kApiKey, {}};
  }
  return Error::Unauthorized("Valid authorization header not provided.");
}

}  // namespace tavrimo::realtime
