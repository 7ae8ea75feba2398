// Refresh, revocation and the endpoint's protocol surface.
#include "auth_pool_fixture.h"

namespace tavrimo::auth {
namespace {

using AuthTokensTest = UserPoolFixture;

// A missing field gives an empty string, but the answer must contain AuthenticationResult:
// `answer` is const, and indexing a const JSON object with an absent key is not allowed.
std::string Field(const Answer& answer, const char* name) {
  return answer.body["AuthenticationResult"].value(name, "");
}

// A refresh issues a new access token inside the same session, with roles read from the directory
// again instead of copied from the old token.
TEST_F(AuthTokensTest, RefreshKeepsTheFamilyAndRereadsTheMembership) {
  const std::string sub = AddUser("ana@town.gov", "Sunflower-2024");
  auto signed_in = SignIn("ana@town.gov", "Sunflower-2024");
  const std::string refresh_token = Field(signed_in, "RefreshToken");
  const auto first = pool_->Verify(Field(signed_in, "AccessToken")).value();

  // Moves time so that the two tokens differ in `issued_at`; with the clock standing still they
  // would carry the same second.
  now_ += 600;
  directory_.SetRoles(sub, {"reviewer"});
  auto refreshed = Call("GetTokensFromRefreshToken",
                        {{"ClientId", kDefaultClientId}, {"RefreshToken", refresh_token}});
  ASSERT_EQ(refreshed.status, 200u) << refreshed.raw;
  // No new refresh token is handed out. The client keeps the old one, which is used again further
  // down.
  EXPECT_FALSE(refreshed.body["AuthenticationResult"].contains("RefreshToken"));
  const auto second = pool_->Verify(Field(refreshed, "AccessToken")).value();
  // The same origin ties both access tokens to one sign-in, which is what lets a single revocation
  // end them together.
  EXPECT_EQ(second.origin_jti, first.origin_jti);
  EXPECT_EQ(second.issued_at, first.issued_at + 600);
  // The first token keeps the roles it was issued with; the change shows only in the second.
  EXPECT_EQ(first.roles, std::vector<std::string>{"rao"});
  EXPECT_EQ(second.roles, std::vector<std::string>{"reviewer"});

  // The older way to refresh goes through InitiateAuth and takes the same token, which has already
  // been used once by now.
  auto legacy = Call("InitiateAuth", {{"AuthFlow", "REFRESH_TOKEN_AUTH"},
                                      {"ClientId", kDefaultClientId},
                                      {"AuthParameters", {{"REFRESH_TOKEN", refresh_token}}}});
  ASSERT_EQ(legacy.status, 200u) << legacy.raw;
  EXPECT_FALSE(Field(legacy, "IdToken").empty());

  auto bogus = Call("GetTokensFromRefreshToken",
                    {{"ClientId", kDefaultClientId}, {"RefreshToken", "not-a-token"}});
  EXPECT_EQ(bogus.error_header, "NotAuthorizedException");
}

// Signs the same user in twice, so the test can see that revoking one session leaves the other
// alone.
TEST_F(AuthTokensTest, RevokeTokenEndsThatSessionOnly) {
  AddUser("ana@town.gov", "Sunflower-2024");
  auto laptop = SignIn("ana@town.gov", "Sunflower-2024");
  auto desktop = SignIn("ana@town.gov", "Sunflower-2024");
  auto revoked = Call("RevokeToken",
                      {{"ClientId", kDefaultClientId}, {"Token", Field(laptop, "RefreshToken")}});
  ASSERT_EQ(revoked.status, 200u) << revoked.raw;
  EXPECT_TRUE(revoked.body.is_object());

  auto refresh =
      Call("GetTokensFromRefreshToken",
           {{"ClientId", kDefaultClientId}, {"RefreshToken", Field(laptop, "RefreshToken")}});
  EXPECT_EQ(refresh.error_header, "NotAuthorizedException");
  // The access token is well within its hour, so `Verify` must be checking the session as well as
  // the expiry time.
  EXPECT_FALSE(pool_->Verify(Field(laptop, "AccessToken")).ok());
  auto user = Call("GetUser", {{"AccessToken", Field(laptop, "AccessToken")}});
  // A revoked token has its own message, different from the one for an expired token.
  EXPECT_EQ(user.body["message"], "Access Token has been revoked");

  EXPECT_TRUE(pool_->Verify(Field(desktop, "AccessToken")).ok());
  // Unknown tokens revoke nothing and still succeed.
  EXPECT_EQ(Call("RevokeToken", {{"ClientId", kDefaultClientId}, {"Token", "zzz"}}).status, 200u);
}

// One access token is enough to end both sessions, including the one it does not belong to. The
// clock never moves, so the new sign-in at the end falls in the same second as the sign-out and
// must still be accepted.
TEST_F(AuthTokensTest, GlobalSignOutEndsEverySession) {
  AddUser("ana@town.gov", "Sunflower-2024");
  auto one = SignIn("ana@town.gov", "Sunflower-2024");
  auto two = SignIn("ana@town.gov", "Sunflower-2024");
  ASSERT_EQ(Call("GlobalSignOut", {{"AccessToken", Field(one, "AccessToken")}}).status, 200u);
  for (const auto* answer : {&one, &two}) {
    EXPECT_FALSE(pool_->Verify(Field(*answer, "AccessToken")).ok());
    EXPECT_EQ(Call("GetTokensFromRefreshToken", {{"ClientId", kDefaultClientId},
                                                 {"RefreshToken", Field(*answer, "RefreshToken")}})
                  .error_header,
              "NotAuthorizedException");
  }
  // Signing in again works straight away.
  EXPECT_TRUE(pool_->Verify(Field(SignIn("ana@town.gov", "Sunflower-2024"), "AccessToken")).ok());
}

// The lifetime excludes its last second: a token 3599 seconds old is good, and at 3600 it is
// refused.
TEST_F(AuthTokensTest, AccessTokensExpireAfterAnHour) {
  AddUser("ana@town.gov", "Sunflower-2024");
  const std::string access = Field(SignIn("ana@town.gov", "Sunflower-2024"), "AccessToken");
  now_ += 3599;
  EXPECT_TRUE(pool_->Verify(access).ok());
  now_ += 1;
  EXPECT_FALSE(pool_->Verify(access).ok());
  EXPECT_EQ(Call("GetUser", {{"AccessToken", access}}).body["message"], "Access Token has expired");
}

// Runs faulty requests through the handler, then a body that is not JSON, then a browser's
// preflight request.
TEST_F(AuthTokensTest, ProtocolEdgesAnswerNamedErrors) {
  struct Case {
    std::string op;
    nlohmann::json body;
    std::string error;
  };
  // Some rows differ only slightly. A client id that is missing is a bad parameter, while an
  // unknown one is a resource not found. SMS_MFA is refused as a parameter, whereas
  // SOFTWARE_TOKEN_MFA is accepted as a challenge and fails on its session "x".
  const std::vector<Case> cases = {
      {"InitiateAuth",
       {{"AuthFlow", "USER_SRP_AUTH"}, {"ClientId", kDefaultClientId}},
       "InvalidParameterException"},
      {"InitiateAuth",
       {{"AuthFlow", "USER_PASSWORD_AUTH"}, {"ClientId", "someone-else"}},
       "ResourceNotFoundException"},
      {"InitiateAuth", {{"AuthFlow", "USER_PASSWORD_AUTH"}}, "InvalidParameterException"},
      {"AdminCreateUser", nlohmann::json::object(), "UnknownOperationException"},
      {"GetUser", {{"AccessToken", "abc.def.ghi"}}, "NotAuthorizedException"},
      {"GetUser", nlohmann::json::object(), "InvalidParameterException"},
      {"RespondToAuthChallenge",
       {{"ClientId", kDefaultClientId}, {"ChallengeName", "SMS_MFA"}, {"Session", "x"}},
       "InvalidParameterException"},
      {"RespondToAuthChallenge",
       {{"ClientId", kDefaultClientId}, {"ChallengeName", "SOFTWARE_TOKEN_MFA"}, {"Session", "x"}},
       "NotAuthorizedException"},
  };
  for (const auto& c : cases) {
    auto answer = Call(c.op, c.body);
    EXPECT_EQ(answer.status, 400u) << c.op;
    // The error type must be the same in the header and in the `__type` field of the body.
    EXPECT_EQ(answer.error_header, c.error) << c.op << " " << c.body.dump();
    EXPECT_EQ(answer.body["__type"], c.error) << c.op;
    EXPECT_TRUE(answer.body["message"].is_string()) << c.op;
  }

  // Built by hand, because `Call` would turn any body into valid JSON.
  http::Request bad{boost::beast::http::verb::post, "/cognito", 11};
  bad.set("x-amz-target", "AWSCognitoIdentityProviderService.GetUser");
  bad.body() = "{not json";
  auto response = HandleUserPoolRequest(*pool_, bad, {"10.0.0.1", "10.0.0.1"});
  EXPECT_EQ(response["x-amzn-errortype"], "SerializationException");

  // Browsers send this OPTIONS request before a cross-origin POST with custom headers. It has no
  // target header, so it must be answered before the operation is looked up.
  http::Request preflight{boost::beast::http::verb::options, "/cognito", 11};
  preflight.set(boost::beast::http::field::origin, "http://localhost:5173");
  preflight.set(boost::beast::http::field::access_control_request_headers,
                "cache-control,content-type,x-amz-target,x-amz-user-agent,amz-sdk-invocation-id,"
                "amz-sdk-request");
  auto cors = HandleUserPoolRequest(*pool_, preflight, {"10.0.0.1", "10.0.0.1"});
  // Browsers accept any success status for a preflight, so the exact number is left open.
  EXPECT_LT(cors.result_int(), 300u);
  EXPECT_EQ(cors[boost::beast::http::field::access_control_allow_origin], "*");
  const std::string allowed(cors[boost::beast::http::field::access_control_allow_headers]);
  // Looks at three of the six requested headers; without them in the answer a browser would hold
  // back the real request.
  for (const char* header : {"x-amz-target", "amz-sdk-request", "cache-control"}) {
    EXPECT_NE(allowed.find(header), std::string::npos) << header;
  }
  EXPECT_NE(std::string(cors[boost::beast::http::field::access_control_allow_methods]).find("POST"),
            std::string::npos);
}

// A verifier picks the public key by the `kid` in a token's header, so the published key set and
// the issued tokens must agree on it.
TEST_F(AuthTokensTest, JwksIsServedAndMatchesTheSigningKey) {
  http::Request request{boost::beast::http::verb::get, "/.well-known/jwks.json", 11};
  auto response = HandleJwksRequest(*pool_, request);
  ASSERT_EQ(response.result_int(), 200u);
  auto jwks = nlohmann::json::parse(response.body());
  // Stops here if the key set has any other size, since `keys[0]` is read below.
  ASSERT_EQ(jwks["keys"].size(), 1u);
  AddUser("ana@town.gov", "Sunflower-2024");
  const std::string access = Field(SignIn("ana@town.gov", "Sunflower-2024"), "AccessToken");
  // The header is the part of the token before the first dot, encoded as base64url JSON.
  const auto header =
      nlohmann::json::parse(Base64UrlDecode(access.substr(0, access.find('.'))).value());
  EXPECT_EQ(header["kid"], jwks["keys"][0]["kid"]);
  EXPECT_EQ(header["alg"], "RS256");
}

}  // namespace
}  // namespace tavrimo::auth
