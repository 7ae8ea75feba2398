/*
 * Maps each named operation to a function that reads its fields from the JSON body, calls the user
 * pool and shapes the reply. RunCognitoOperation looks the name up in a fixed table and calls the
 * entry; the functions themselves hold no state. Operations that start from a client id check it
 * first, while those that act on an access token leave the caller's identity to the pool. Pool
 * errors pass through unchanged, and only successful results are converted to JSON.
 */
#include "auth/cognito_ops.h"

#include <functional>
#include <map>

namespace tavrimo::auth {
namespace {

using json = nlohmann::json;
using Operation = std::function<PoolResult<json>(UserPool&, const json&, const std::string&)>;

// A missing field and one of another type both read as an empty string, so a wrongly typed field
// never throws. The callers pass that empty string on and leave its refusal to the pool.
std::string Text(const json& body, const char* name) {
  auto it = body.find(name);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps "not given" apart from false: nullopt means the field is absent or not a boolean.
std::optional<bool> Flag(const json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// Entries that are not strings are dropped one by one, and the rest are kept. An absent or
// non-object field gives an empty map.
std::map<std::string, std::string> TextMap(const json& body, const char* name) {
  std::map<std::string, std::string> out;
  auto it = body.find(name);
  if (it == body.end() || !it->is_object()) return out;
  for (const auto& [key, value] : it->items()) {
    if (value.is_string()) out[key] = value.get<std::string>();
  }
  return out;
}

/// Operations that name the app client must name ours.
std::optional<PoolError> CheckClient(const UserPool& pool, const json& body) {
  // Returns an error to report, or nullopt when the client id is right; callers must therefore
  // return when the result holds a value.
  auto it = body.find("ClientId");
  if (it == body.end() || !it->is_string() || it->get<std::string>().empty()) {
    return PoolError::InvalidParameter("ClientId is required.");
  }
  // A well-formed but different id gets its own error type, so a misconfigured client can be told
  // from one that sent no id.
  if (it->get<std::string>() != pool.options().client_id) {
    return PoolError{"ResourceNotFoundException", "User pool client does not exist."};
  }
  return std::nullopt;
}

json TokensJson(const AuthTokens& tokens) {
  json result = {{"AccessToken", tokens.access_token},
                 {"IdToken", tokens.id_token},
                 {"ExpiresIn", tokens.expires_in},
                 {"TokenType", "Bearer"}};
  // The field is left out rather than sent empty, so a client does not replace the refresh token
  // it holds with a blank one.
  if (!tokens.refresh_token.empty()) result["RefreshToken"] = tokens.refresh_token;
  return {{"AuthenticationResult", result}, {"ChallengeParameters", json::object()}};
}

// A step holds either tokens or a challenge. The challenge is dereferenced unchecked, so a step
// without tokens must carry one.
json StepJson(const SignInStep& step) {
  if (step.tokens) return TokensJson(*step.tokens);
  json parameters = json::object();
  for (const auto& [key, value] : step.challenge->parameters) parameters[key] = value;
  // The client must send Session back with its answer; RespondToAuthChallenge hands it to the pool
  // to continue this sign-in.
  return {{"ChallengeName", step.challenge->name},
          {"Session", step.challenge->session},
          {"ChallengeParameters", parameters}};
}

// Callers name T explicitly, because it cannot be deduced through std::function from a lambda or a
// plain function.
template <typename T>
PoolResult<json> Map(PoolResult<T> result, const std::function<json(const T&)>& to_json) {
  if (!result.ok()) return result.error();
  return to_json(result.value());
}

// For operations with nothing to report: success is an empty object, not null, so the client still
// receives a JSON object.
PoolResult<json> Empty(const PoolResult<Done>& result) {
  if (!result.ok()) return result.error();
  return json::object();
}

PoolResult<json> InitiateAuth(UserPool& pool, const json& body, const std::string& address) {
  if (auto bad = CheckClient(pool, body)) return *bad;
  const std::string flow = Text(body, "AuthFlow");
  const auto parameters = TextMap(body, "AuthParameters");
  // Parameters that were not sent read as empty strings, just as Text does for top-level fields.
  auto param = [&parameters](const char* name) {
    auto it = parameters.find(name);
    return it != parameters.end() ? it->second : std::string();
  };
  if (flow == "USER_PASSWORD_AUTH") {
    return Map<SignInStep>(pool.SignInWithPassword(param("USERNAME"), param("PASSWORD"), address),
                           StepJson);
  }
  // Both names select the same flow, so clients may send either spelling.
  if (flow == "REFRESH_TOKEN_AUTH" || flow == "REFRESH_TOKEN") {
    return Map<AuthTokens>(pool.Refresh(param("REFRESH_TOKEN")), TokensJson);
  }
  return PoolError::InvalidParameter(
      "Auth flow not enabled for this client: only USER_PASSWORD_AUTH and REFRESH_TOKEN_AUTH are "
      "supported.");
}

PoolResult<json> RespondToAuthChallenge(UserPool& pool, const json& body,
                                        const std::string& address) {
  if (auto bad = CheckClient(pool, body)) return *bad;
  const std::string name = Text(body, "ChallengeName");
  // Only these two challenges can be answered. The name is checked before any response is read, so
  // the pool never sees another one.
  if (name != "NEW_PASSWORD_REQUIRED" && name != "SOFTWARE_TOKEN_MFA") {
    return PoolError::InvalidParameter("Unsupported challenge: " + name.substr(0, 64));
  }
  const auto responses = TextMap(body, "ChallengeResponses");
  auto username = responses.find("USERNAME");
  // The result is again a step: one challenge may lead to another instead of to tokens. The whole
  // response map goes along, since the pool needs a different entry for each challenge.
  return Map<SignInStep>(
      pool.RespondToChallenge(name, Text(body, "Session"),
                              username != responses.end() ? username->second : std::string(),
                              responses, address),
      StepJson);
}

// Does the same work as the refresh flow of InitiateAuth, but reads the token from a top-level
// field instead of from AuthParameters.
PoolResult<json> GetTokensFromRefreshToken(UserPool& pool, const json& body, const std::string&) {
  if (auto bad = CheckClient(pool, body)) return *bad;
  return Map<AuthTokens>(pool.Refresh(Text(body, "RefreshToken")), TokensJson);
}

PoolResult<json> RevokeToken(UserPool& pool, const json& body, const std::string&) {
  if (auto bad = CheckClient(pool, body)) return *bad;
  return Empty(pool.RevokeRefreshToken(Text(body, "Token")));
}

// Takes no client id: the access token alone says whose sessions end.
PoolResult<json> GlobalSignOut(UserPool& pool, const json& body, const std::string&) {
  return Empty(pool.GlobalSignOut(Text(body, "AccessToken")));
}

PoolResult<json> ForgotPassword(UserPool& pool, const json& body, const std::string&) {
  if (auto bad = CheckClient(pool, body)) return *bad;
  // On success the pool answers with the destination of the code, which is passed on for the
  // client to display.
  return Map<std::string>(pool.ForgotPassword(Text(body, "Username")),
                          [](const std::string& destination) {
                            return json{{"CodeDeliveryDetails",
                                         {{"Destination", destination},
                                          {"DeliveryMedium", "EMAIL"},
                                          {"AttributeName", "email"}}}};
                          });
}

PoolResult<json> ConfirmForgotPassword(UserPool& pool, const json& body,
                                       const std::string& address) {
  if (auto bad = CheckClient(pool, body)) return *bad;
  // The address goes along so that guesses at the code can be counted against the caller.
  return Empty(pool.ConfirmForgotPassword(Text(body, "Username"), Text(body, "ConfirmationCode"),
                                          Text(body, "Password"), address));
}

PoolResult<json> GetUser(UserPool& pool, const json& body, const std::string&) {
  return Map<UserView>(pool.GetUser(Text(body, "AccessToken")), [](const UserView& user) {
    json attributes = json::array({{{"Name", "sub"}, {"Value", user.sub}},
                                   {{"Name", "email"}, {"Value", user.email}},
                                   {{"Name", "email_verified"}, {"Value", "true"}},
                                   {{"Name", "custom:tenantId"}, {"Value", user.tenant_id}}});
    // The setting list is present even when empty, whereas PreferredMfaSetting appears only when
    // there is a preference. A user with an authenticator set up but not preferred gets the list
    // entry alone.
    json result = {{"Username", user.username},
                   {"UserAttributes", attributes},
                   {"UserMFASettingList", json::array()}};
    if (user.totp_enabled) result["UserMFASettingList"].push_back("SOFTWARE_TOKEN_MFA");
    if (user.totp_preferred) result["PreferredMfaSetting"] = "SOFTWARE_TOKEN_MFA";
    return result;
  });
}

PoolResult<json> AssociateSoftwareToken(UserPool& pool, const json& body, const std::string&) {
  // A Session field is not read here, so a body that carries only a Session is refused with a
  // message that names what is needed.
  if (Text(body, "AccessToken").empty()) {
    return PoolError::InvalidParameter("AccessToken is required to set up an authenticator.");
  }
  return Map<std::string>(pool.AssociateSoftwareToken(Text(body, "AccessToken")),
                          [](const std::string& secret) {
                            return json{{"SecretCode", secret}};
                          });
}

PoolResult<json> VerifySoftwareToken(UserPool& pool, const json& body, const std::string&) {
  // Does not use Empty, because a successful reply must carry a Status field.
  auto result = pool.VerifySoftwareToken(Text(body, "AccessToken"), Text(body, "UserCode"));
  if (!result.ok()) return result.error();
  return json{{"Status", "SUCCESS"}};
}

PoolResult<json> SetUserMFAPreference(UserPool& pool, const json& body, const std::string&) {
  // Asking to switch on another kind of MFA is refused before anything is changed. Sending those
  // settings with Enabled false or absent is accepted, so a client may submit all its settings at
  // once.
  for (const char* other : {"SMSMfaSettings", "EmailMfaSettings"}) {
    auto it = body.find(other);
    if (it != body.end() && it->is_object() && Flag(*it, "Enabled").value_or(false)) {
      return PoolError::InvalidParameter(
          "Only authenticator-app (software token) MFA is available in this user pool.");
    }
  }
  // Both stay nullopt when the client sends no software-token settings, so the pool can tell an
  // omitted value from an explicit false.
  std::optional<bool> enabled;
  std::optional<bool> preferred;
  if (auto it = body.find("SoftwareTokenMfaSettings"); it != body.end() && it->is_object()) {
    enabled = Flag(*it, "Enabled");
    preferred = Flag(*it, "PreferredMfa");
  }
  return Empty(pool.SetSoftwareTokenPreference(Text(body, "AccessToken"), enabled, preferred));
}

// std::less<> lets the table be searched with a string_view without building a string first.
const std::map<std::string, Operation, std::less<>>& Operations() {
  // Built once, on first use, and only read afterwards, so worker threads can share it without a
  // lock. An operation can be called only if it is listed here.
  static const std::map<std::string, Operation, std::less<>> kOperations = {
      {"InitiateAuth", InitiateAuth},
      {"RespondToAuthChallenge", RespondToAuthChallenge},
      {"GetTokensFromRefreshToken", GetTokensFromRefreshToken},
      {"RevokeToken", RevokeToken},
      {"GlobalSignOut", GlobalSignOut},
      {"ForgotPassword", ForgotPassword},
      {"ConfirmForgotPassword", ConfirmForgotPassword},
      {"GetUser", GetUser},
      {"AssociateSoftwareToken", AssociateSoftwareToken},
      {"VerifySoftwareToken", VerifySoftwareToken},
      {"SetUserMFAPreference", SetUserMFAPreference},
  };
  return kOperations;
}

}  // namespace

PoolResult<nlohmann::json> RunCognitoOperation(UserPool& pool, std::string_view operation,
                                               const nlohmann::json& body,
                                               const std::string& address) {
  // The name is checked before the body, so an unknown operation is reported as such whatever the
  // body holds.
  auto it = Operations().find(operation);
  if (it == Operations().end()) {
    return PoolError{"UnknownOperationException", "This user pool does not offer that operation."};
  }
  // Valid JSON may still be an array or a number. The operations look fields up by name, so they
  // must be given an object.
  if (!body.is_object())
    return PoolError{"SerializationException", "The body must be a JSON object."};
  return it->second(pool, body, address);
}

}  // namespace tavrimo::auth
