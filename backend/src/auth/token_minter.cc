/*
 * Builds signed access and ID tokens for a user and turns a presented access token back into
 * Claims. Role and department lists travel as comma-joined strings, so Mint and CheckAccessToken
 * depend on the join and split functions agreeing. The current time is passed in by the caller,
 * and the checks use only the token, the key and the settings.
 */
#include "auth/token_minter.h"

#include <nlohmann/json.hpp>

#include "auth/secrets.h"

namespace tavrimo::auth {

// Nothing is escaped, so an item must not contain a comma itself.
std::string JoinClaimList(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ',';
    out += item;
  }
  return out;
}

std::vector<std::string> SplitClaimList(std::string_view text) {
  std::vector<std::string> out;
  // Without this, empty text would split into one empty item, and an empty list would not survive
  // the round trip.
  if (text.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    // After the last comma, `comma` is npos and the count is huge; substr cuts it to the rest of
    // the text. "a,b" gives "a" and "b", and "a,,b" keeps the empty middle item.
    out.emplace_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

Result<MintedTokens> TokenMinter::Mint(const TokenSubject& s, std::int64_t now) const {
  const std::int64_t exp = now + settings_.access_seconds;
  nlohmann::json access = {
      {"sub", s.sub},
      {"iss", settings_.issuer},
      {"client_id", settings_.client_id},
      {"origin_jti", s.origin_jti},
      {"event_id", NewUuid()},
      {"token_use", "access"},
      {"scope", "aws.cognito.signin.user.admin"},
      {"auth_time", s.auth_time},
      {"iat", now},
      {"exp", exp},
      {"jti", NewUuid()},
      {"username", s.username},
      {"custom:tenantId", s.tenant_id},
      {"custom:roles", JoinClaimList(s.roles)},
      {"custom:deptScope", JoinClaimList(s.dept_scope)},
  };
  // Written as a string, not a JSON boolean, because CheckAccessToken compares it with the text
  // "true".
  if (s.mfa_pending) access["custom:mfaPending"] = "true";
  nlohmann::json id = {
      {"sub", s.sub},
      {"iss", settings_.issuer},
      {"aud", settings_.client_id},
      {"origin_jti", s.origin_jti},
      {"event_id", access["event_id"]},
      {"token_use", "id"},
      {"auth_time", s.auth_time},
      {"iat", now},
      {"exp", exp},
      {"jti", NewUuid()},
      {"cognito:username", s.username},
      {"email", s.email},
      {"email_verified", "true"},
      {"custom:tenantId", s.tenant_id},
  };
  auto access_token = SignJwt(key_, access);
  if (!access_token) return access_token.error();
  auto id_token = SignJwt(key_, id);
  if (!id_token) return id_token.error();
  return MintedTokens{std::move(access_token).value(), std::move(id_token).value()};
}

Result<Claims> TokenMinter::CheckAccessToken(std::string_view token, std::int64_t now) const {
  auto payload = VerifyJwtSignature(key_, token);
  if (!payload) return payload.error();
  const nlohmann::json& p = *payload;
  // A claim that is missing or of the wrong type reads as empty text, or as 0 in `number`, so the
  // checks below refuse it where it matters. A token without `exp`, for example, counts as
  // expired.
  auto text = [&p](const char* name) -> std::string {
    auto it = p.find(name);
    return it != p.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto number = [&p](const char* name) -> std::int64_t {
    auto it = p.find(name);
    return it != p.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
  };
  // ID tokens are signed with the same key, so a good signature alone doesn't show that this is an
  // access token.
  if (text("token_use") != "access") return Error::Unauthorized("not an access token");
  if (text("client_id") != settings_.client_id) {
    return Error::Unauthorized("token was issued to another client");
  }
  Claims claims;
  claims.sub = text("sub");
  claims.username = text("username");
  claims.tenant_id = text("custom:tenantId");
  claims.roles = SplitClaimList(text("custom:roles"));
  claims.dept_scope = SplitClaimList(text("custom:deptScope"));
  claims.origin_jti = text("origin_jti");
  claims.issued_at = number("iat");
  claims.expires_at = number("exp");
  claims.mfa_enrollment_pending = text("custom:mfaPending") == "true";
  if (claims.sub.empty() || claims.origin_jti.empty()) {
    return Error::Unauthorized("token lacks its subject");
  }
  // The expiry second itself is already too late: with the default 3600 seconds, a token minted at
  // 1000 is accepted at 4599 and refused at 4600.
  if (claims.expires_at <= now) return Error::Unauthorized("Access Token has expired");
  return claims;
}

}  // namespace tavrimo::auth
