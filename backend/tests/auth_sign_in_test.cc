// Sign-in through the user-pool endpoint: passwords, the new-password challenge, throttling
// and deactivated members.
#include "auth_pool_fixture.h"

namespace tavrimo::auth {
namespace {

using AuthSignInTest = UserPoolFixture;

// Follows one sign-in from the directory entry to the token claims and on to GetUser, so roles and
// departments given to `AddUser` must arrive unchanged.
TEST_F(AuthSignInTest, PasswordSignInAnswersTokensWhoseClaimsComeFromTheMembership) {
  const std::string sub = pool_
                              ->AddUser({tenant_id_,
                                         "Ana@Town.gov",
                                         {"rao", "reviewer"},
                                         {"dept-1", "dept-2"},
                                         "Sunflower-2024"})
                              ->user_id;
  auto answer = SignIn(" ana@town.gov ", "Sunflower-2024");
  ASSERT_EQ(answer.status, 200u) << answer.raw;
  const auto& result = answer.body["AuthenticationResult"];
  EXPECT_EQ(result["TokenType"], "Bearer");
  EXPECT_EQ(result["ExpiresIn"], 3600);
  EXPECT_FALSE(result["RefreshToken"].get<std::string>().empty());
  EXPECT_FALSE(answer.body.contains("NewDeviceMetadata"));

  auto claims = pool_->Verify(result["AccessToken"].get<std::string>());
  // Stops the test here on failure, because the lines below read through `claims`.
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  EXPECT_EQ(claims->sub, sub);
  EXPECT_EQ(claims->username, "ana@town.gov");
  EXPECT_EQ(claims->tenant_id, tenant_id_);
  EXPECT_EQ(claims->roles, (std::vector<std::string>{"rao", "reviewer"}));
  EXPECT_EQ(claims->dept_scope, (std::vector<std::string>{"dept-1", "dept-2"}));
  EXPECT_FALSE(MfaEnrollmentRequired(*claims));

  auto user = Call("GetUser", {{"AccessToken", result["AccessToken"]}});
  ASSERT_EQ(user.status, 200u) << user.raw;
  EXPECT_EQ(user.body["Username"], "ana@town.gov");
  // Searches the raw text, so the value has to be the string "true" and not a JSON boolean.
  EXPECT_NE(user.raw.find(R"({"Name":"email_verified","Value":"true"})"), std::string::npos);
  // Without an authenticator the list is present but empty, not left out.
  EXPECT_EQ(user.body["UserMFASettingList"], nlohmann::json::array());
}

// Status, error type and message must all match, or the answer would tell a caller which addresses
// have accounts.
TEST_F(AuthSignInTest, WrongPasswordAndUnknownUserGetTheSameAnswer) {
  AddUser("ana@town.gov", "Sunflower-2024");
  // The first pair is a real user with a wrong password, the second a name without an account.
  for (const auto& [user, password] : std::vector<std::pair<std::string, std::string>>{
           {"ana@town.gov", "Sunflower-2025"}, {"nobody@town.gov", "Sunflower-2024"}}) {
    auto answer = SignIn(user, password);
    EXPECT_EQ(answer.status, 400u);
    EXPECT_EQ(answer.error_header, "NotAuthorizedException");
    EXPECT_EQ(answer.body["__type"], "NotAuthorizedException");
    EXPECT_EQ(answer.body["message"], "Incorrect username or password.");
  }
  // An empty password counts as a malformed request, not as a wrong password.
  auto missing = SignIn("ana@town.gov", "");
  EXPECT_EQ(missing.error_header, "InvalidParameterException");
}

// Adding a user without a password mails a temporary one, which signs in only as far as a
// challenge; tokens come once a new password has been chosen.
TEST_F(AuthSignInTest, TemporaryPasswordLeadsThroughTheNewPasswordChallenge) {
  auto added = pool_->AddUser({tenant_id_, "new@town.gov", {"intake-clerk"}, {}, std::nullopt});
  ASSERT_TRUE(added.ok()) << added.error().message;
  // The membership stays invited until the challenge is completed, and is active after that.
  EXPECT_EQ(directory_.MembershipStatus(added->user_id), "invited");
  ASSERT_EQ(mailer_.sent.size(), 1u);
  EXPECT_EQ(mailer_.sent[0].to, "new@town.gov");
  // The pattern takes everything up to the next white space, so the password must be followed by a
  // space, a line break or the end of the text.
  const std::string temporary = FindInMail(mailer_.sent[0].text, "Temporary password: (\\S+)");
  ASSERT_FALSE(temporary.empty());

  auto challenge = SignIn("new@town.gov", temporary);
  ASSERT_EQ(challenge.status, 200u) << challenge.raw;
  EXPECT_EQ(challenge.body["ChallengeName"], "NEW_PASSWORD_REQUIRED");
  EXPECT_FALSE(challenge.body["Session"].get<std::string>().empty());
  // This parameter is a string holding JSON, so it is compared with the text "[]" and not with an
  // array.
  EXPECT_EQ(challenge.body["ChallengeParameters"]["requiredAttributes"], "[]");
  EXPECT_EQ(challenge.body["ChallengeParameters"]["USERNAME"], "new@town.gov");
  EXPECT_FALSE(challenge.body.contains("AuthenticationResult"));

  // Each call sends the same session, which lets the test see when that session stops working.
  auto respond = [&](const std::string& password) {
    return Call(
        "RespondToAuthChallenge",
        {{"ClientId", kDefaultClientId},
         {"ChallengeName", "NEW_PASSWORD_REQUIRED"},
         {"Session", challenge.body["Session"]},
         {"ChallengeResponses", {{"USERNAME", "new@town.gov"}, {"NEW_PASSWORD", password}}}});
  };
  // A refused password leaves the session open, so the user can try again with it, as the next
  // call does.
  auto weak = respond("short");
  EXPECT_EQ(weak.error_header, "InvalidPasswordException");
  EXPECT_NE(weak.body["message"].get<std::string>().find("upper-case"), std::string::npos);

  auto done = respond("Brand-New-Pass-7");
  ASSERT_EQ(done.status, 200u) << done.raw;
  EXPECT_TRUE(done.body["AuthenticationResult"].contains("AccessToken"));
  EXPECT_EQ(directory_.MembershipStatus(added->user_id), "active");
  // The session is spent, and the temporary password no longer works.
  EXPECT_EQ(respond("Another-Pass-8").error_header, "NotAuthorizedException");
  EXPECT_EQ(SignIn("new@town.gov", temporary).error_header, "NotAuthorizedException");
  EXPECT_EQ(SignIn("new@town.gov", "Brand-New-Pass-7").status, 200u);
}

// Two separate lifetimes: minutes for the challenge session, days for the temporary password.
TEST_F(AuthSignInTest, ChallengeSessionsExpireAndTemporaryPasswordsLapse) {
  pool_->AddUser({tenant_id_, "late@town.gov", {"rao"}, {}, std::nullopt}).value();
  const std::string temporary = FindInMail(mailer_.sent.back().text, "Temporary password: (\\S+)");
  auto challenge = SignIn("late@town.gov", temporary);
  // One second past three minutes.
  now_ += 181;
  auto answer = Call("RespondToAuthChallenge",
                     {{"ClientId", kDefaultClientId},
                      {"ChallengeName", "NEW_PASSWORD_REQUIRED"},
                      {"Session", challenge.body["Session"]},
                      {"ChallengeResponses", {{"NEW_PASSWORD", "Brand-New-Pass-7"}}}});
  EXPECT_EQ(answer.error_header, "NotAuthorizedException");
  EXPECT_NE(answer.body["message"].get<std::string>().find("expired"), std::string::npos);
  // Added to the 181 seconds above, this makes the temporary password a little over seven days
  // old.
  now_ += 7 * 24 * 3600;
  auto lapsed = SignIn("late@town.gov", temporary);
  EXPECT_EQ(lapsed.error_header, "NotAuthorizedException");
  // The password itself is right, so the answer names the expiry instead of the usual "Incorrect
  // username or password."
  EXPECT_NE(lapsed.body["message"].get<std::string>().find("Temporary password has expired"),
            std::string::npos);
}

// Status is looked up in the directory at each sign-in and each refresh, so a change there takes
// effect without the pool being told.
TEST_F(AuthSignInTest, DeactivatedMembersCannotSignInOrRefresh) {
  const std::string sub = AddUser("gone@town.gov", "Sunflower-2024");
  // Signs in while still active, to get a refresh token that was good when it was issued.
  auto before = SignIn("gone@town.gov", "Sunflower-2024");
  ASSERT_EQ(before.status, 200u);
  directory_.SetStatus(sub, "deactivated");
  auto refused = SignIn("gone@town.gov", "Sunflower-2024");
  EXPECT_EQ(refused.error_header, "NotAuthorizedException");
  EXPECT_EQ(refused.body["message"], "User is disabled.");
  auto refresh = Call("GetTokensFromRefreshToken",
                      {{"ClientId", kDefaultClientId},
                       {"RefreshToken", before.body["AuthenticationResult"]["RefreshToken"]}});
  EXPECT_EQ(refresh.error_header, "NotAuthorizedException");
  EXPECT_EQ(refresh.body["message"], "User is disabled.");
}

// Two limits work side by side: one for a user name from one address, the other for an address
// across all names.
TEST_F(AuthSignInTest, RepeatedFailuresLockTheUserForThatClientThenTheAddress) {
  AddUser("ana@town.gov", "Sunflower-2024");
  // Four failures get the ordinary message; the fifth, below, is already answered as locked.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SignIn("ana@town.gov", "wrong-" + std::to_string(i)).body["message"],
              "Incorrect username or password.");
  }
  EXPECT_EQ(SignIn("ana@town.gov", "wrong-5").body["message"], "Password attempts exceeded");
  // Locked even with the right password, from the client that guessed…
  auto locked = SignIn("ana@town.gov", "Sunflower-2024");
  EXPECT_EQ(locked.error_header, "NotAuthorizedException");
  EXPECT_EQ(locked.body["message"], "Password attempts exceeded");
  // …but one guessing client does not lock the owner out everywhere.
  EXPECT_EQ(SignIn("ana@town.gov", "Sunflower-2024", "10.9.9.9").status, 200u);
  // 15 * 60 + 1 = 901 seconds, one second past a quarter of an hour.
  now_ += 15 * 60 + 1;
  EXPECT_EQ(SignIn("ana@town.gov", "Sunflower-2024").status, 200u);

  // Spraying many names from one address trips the address limit.
  for (int i = 0; i < 30; ++i) SignIn("user" + std::to_string(i) + "@x.gov", "nope", "10.6.6.6");
  EXPECT_EQ(SignIn("ana@town.gov", "Sunflower-2024", "10.6.6.6").error_header,
            "TooManyRequestsException");
  EXPECT_EQ(SignIn("ana@town.gov", "Sunflower-2024", "10.7.7.7").status, 200u);
}

// Builds the request by hand, because `Call` takes parsed JSON and could not send a broken body.
TEST_F(AuthSignInTest, OversizedOrDeeplyNestedBodiesAreRefusedUnread) {
  auto raw = [&](const std::string& body) {
    http::Request request{boost::beast::http::verb::post, "/cognito", 11};
    request.set("x-amz-target", "AWSCognitoIdentityProviderService.InitiateAuth");
    request.body() = body;
    request.prepare_payload();
    auto response =
        HandleUserPoolRequest(*pool_, request, http::RequestContext{"10.0.0.1", "10.0.0.1"});
    return std::string(response["x-amzn-errortype"]);
  };
  // Deep but within the size limit, so the depth check is what refuses it.
  EXPECT_EQ(raw(std::string(3000, '[') + std::string(3000, ']')), "SerializationException");
  // Well-formed JSON whose padding alone is as long as the limit, so the text around it pushes the
  // body over and only the size can be at fault.
  EXPECT_EQ(
      raw(R"({"AuthFlow":"USER_PASSWORD_AUTH","x":")" + std::string(kMaxUserPoolBody, 'a') + "\"}"),
      "InvalidParameterException");
  // The byte 0xff never occurs in valid UTF-8, so the parser refuses the string.
  EXPECT_EQ(raw("{\"AuthFlow\":\"\xff\"}"), "SerializationException");
}

// A third limit counts failures for an account over all addresses, which the count per client
// would miss.
TEST_F(AuthSignInTest, GuessesSpreadOverManyClientsLockTheAccountForEveryone) {
  AddUser("ana@town.gov", "Sunflower-2024");
  // Two wrong guesses from each of 25 addresses: no client reaches its own limit.
  for (int client = 0; client < 25; ++client) {
    const std::string address = "10.1.0." + std::to_string(client);
    for (int i = 0; i < 2; ++i) SignIn("ana@town.gov", "wrong", address);
  }
  // This address has not guessed before and the password is right, so only the lock on the whole
  // account can refuse it.
  auto locked = SignIn("ana@town.gov", "Sunflower-2024", "10.2.0.1");
  EXPECT_EQ(locked.body["message"], "Password attempts exceeded");
  now_ += 15 * 60 + 1;
  EXPECT_EQ(SignIn("ana@town.gov", "Sunflower-2024", "10.2.0.1").status, 200u);
}

}  // namespace
}  // namespace tavrimo::auth
