// Forgotten passwords and account creation.
#include "auth_pool_fixture.h"

namespace tavrimo::auth {
namespace {

using AuthRecoveryTest = UserPoolFixture;

// Walks one code through a wrong guess, a refused password, success and reuse, then checks what
// the reset did to the old password and the old session.
TEST_F(AuthRecoveryTest, ResetCodeFromTheMailSetsANewPasswordAndEndsOldSessions) {
  AddUser("ana@town.gov", "Sunflower-2024");
  auto old_session = SignIn("ana@town.gov", "Sunflower-2024");
  auto forgot =
      Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "ana@town.gov"}});
  ASSERT_EQ(forgot.status, 200u) << forgot.raw;
  EXPECT_EQ(forgot.body["CodeDeliveryDetails"]["DeliveryMedium"], "EMAIL");
  EXPECT_EQ(forgot.body["CodeDeliveryDetails"]["Destination"], "a***@t***");
  // Exactly one mail: adding a user with a known password sends none, so this one is the reset
  // code.
  ASSERT_EQ(mailer_.sent.size(), 1u);
  const std::string code = FindInMail(mailer_.sent[0].text, "verification code is (\\d{6})");
  ASSERT_EQ(code.size(), 6u);

  auto confirm = [&](const std::string& c, const std::string& password) {
    return Call("ConfirmForgotPassword", {{"ClientId", kDefaultClientId},
                                          {"Username", "ana@town.gov"},
                                          {"ConfirmationCode", c},
                                          {"Password", password}});
  };
  // The real code is random, so the guess steps aside in the one case where both would be 000000.
  const std::string wrong_code = code == "000000" ? "000001" : "000000";
  EXPECT_EQ(confirm(wrong_code, "Fresh-Start-99").error_header, "CodeMismatchException");
  // Neither the wrong guess nor the weak password uses up the code, since the next call succeeds
  // with it.
  EXPECT_EQ(confirm(code, "weak").error_header, "InvalidPasswordException");
  auto done = confirm(code, "Fresh-Start-99");
  ASSERT_EQ(done.status, 200u) << done.raw;
  EXPECT_TRUE(done.body.is_object());

  // The password here is acceptable, so the refusal can only come from the code.
  EXPECT_EQ(confirm(code, "Other-Start-98").error_header, "CodeMismatchException");  // spent
  EXPECT_EQ(SignIn("ana@town.gov", "Sunflower-2024").error_header, "NotAuthorizedException");
  EXPECT_EQ(SignIn("ana@town.gov", "Fresh-Start-99").status, 200u);
  // The clock has not moved since the sign-in, so this access token is refused because of the
  // reset and not because of its age.
  EXPECT_FALSE(
      pool_->Verify(old_session.body["AuthenticationResult"]["AccessToken"].get<std::string>())
          .ok());
}

// Covers the two ways a code dies without being used: by age, and by too many wrong guesses.
TEST_F(AuthRecoveryTest, CodesExpireAndWrongGuessesBurnThem) {
  AddUser("ana@town.gov", "Sunflower-2024");
  // Reads the newest mail, because each request adds another one to `sent`.
  auto request_code = [&] {
    Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "ana@town.gov"}});
    return FindInMail(mailer_.sent.back().text, "verification code is (\\d{6})");
  };
  auto confirm = [&](const std::string& c) {
    return Call("ConfirmForgotPassword", {{"ClientId", kDefaultClientId},
                                          {"Username", "ana@town.gov"},
                                          {"ConfirmationCode", c},
                                          {"Password", "Fresh-Start-99"}});
  };
  std::string code = request_code();
  // One second past an hour.
  now_ += 3601;
  EXPECT_EQ(confirm(code).error_header, "CodeMismatchException");

  code = request_code();
  const std::string wrong = code == "999999" ? "999998" : "999999";
  // Counting the expired try above, these five make six failures and the next call is the seventh.
  // That is below the ten after which guesses for a name get LimitExceededException, so the right
  // code fails because it is burnt and not because of throttling.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(confirm(wrong).error_header, "CodeMismatchException");
  EXPECT_EQ(confirm(code).error_header, "CodeMismatchException");  // burnt
}

// An address without an account gets the same status, the same masked destination and the same
// code error as a real one; the only difference is that no mail goes out, which the caller cannot
// see.
TEST_F(AuthRecoveryTest, UnknownUsersLookTheSameAndRequestsAreLimited) {
  auto unknown =
      Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "who@x.gov"}});
  ASSERT_EQ(unknown.status, 200u);
  EXPECT_EQ(unknown.body["CodeDeliveryDetails"]["Destination"], "w***@x***");
  EXPECT_TRUE(mailer_.sent.empty());
  EXPECT_EQ(Call("ConfirmForgotPassword", {{"ClientId", kDefaultClientId},
                                           {"Username", "who@x.gov"},
                                           {"ConfirmationCode", "123456"},
                                           {"Password", "Fresh-Start-99"}})
                .error_header,
            "CodeMismatchException");

  AddUser("ana@town.gov", "Sunflower-2024");
  // Five requests are answered and the sixth is refused. The count of five mails at the end shows
  // that the refused request sent nothing, and neither did the one for the unknown address.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "ana@town.gov"}})
                  .status,
              200u);
  }
  EXPECT_EQ(Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "ana@town.gov"}})
                .error_header,
            "LimitExceededException");
  EXPECT_EQ(mailer_.sent.size(), 5u);
}

// Puts four addresses into four different states and checks that a wrong code gets the same
// status, error type and message from each.
TEST_F(AuthRecoveryTest, ConfirmingACodeTellsNothingAboutTheAccount) {
  AddUser("ana@town.gov", "Sunflower-2024");
  AddUser("bea@town.gov", "Sunflower-2024");
  Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "bea@town.gov"}});
  AddUser("cy@town.gov", "Sunflower-2024");
  Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "cy@town.gov"}});
  now_ += 3601;  // cy's code lapses; bea's was asked for an hour ago too
  // A second request gives bea a live code after the jump in time, so hers is the only account
  // here with a code that could still match.
  Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "bea@town.gov"}});
  const std::string bea_code =
      FindInMail(mailer_.sent.back().text, "verification code is (\\d{6})");
  // Keeps the guess different from bea's random code; for the other three any code is wrong.
  const std::string wrong = bea_code == "123456" ? "654321" : "123456";
  // Unknown, no code pending, code expired, code wrong: one and the same answer.
  std::vector<std::string> answers;
  for (const char* user : {"nobody@town.gov", "ana@town.gov", "cy@town.gov", "bea@town.gov"}) {
    auto answer = Call("ConfirmForgotPassword",
                       {{"ClientId", kDefaultClientId},
                        {"Username", user},
                        {"ConfirmationCode", wrong},
                        {"Password", "Fresh-Start-99"}},
                       std::string("10.3.0.") + std::to_string(answers.size()));
    EXPECT_EQ(answer.status, 400u) << user;
    // Joins type and message, so a difference in either one breaks the comparison below.
    answers.push_back(answer.error_header + " " + answer.body.value("message", ""));
  }
  for (const auto& answer : answers) EXPECT_EQ(answer, answers.front());
}

// Guesses are counted per name and per client address. The name count must also run for names
// without an account, or the missing limit would give them away.
TEST_F(AuthRecoveryTest, CodeGuessingIsThrottledForKnownAndUnknownUsersAlike) {
  AddUser("ana@town.gov", "Sunflower-2024");
  // Nobody asks for a code in this test, so 000000 can never be right by chance.
  auto guess = [&](const std::string& user, const std::string& address) {
    return Call("ConfirmForgotPassword",
                {{"ClientId", kDefaultClientId},
                 {"Username", user},
                 {"ConfirmationCode", "000000"},
                 {"Password", "Fresh-Start-99"}},
                address)
        .error_header;
  };
  for (const char* user : {"ana@town.gov", "nobody@town.gov"}) {
    // Ten guesses from ten addresses are all answered as mismatches. The eleventh comes from an
    // address not used before and is still refused, so the count belongs to the name.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(guess(user, "10.4.0." + std::to_string(i)), "CodeMismatchException") << user;
    EXPECT_EQ(guess(user, "10.4.1.1"), "LimitExceededException") << user;
  }
  // One client guessing across many names is stopped too.
  for (int i = 0; i < 30; ++i) guess("user" + std::to_string(i) + "@town.gov", "10.5.5.5");
  // The thirty names before this had one guess each, far from the ten a name allows, so this
  // refusal comes from the shared address.
  EXPECT_EQ(guess("someone@town.gov", "10.5.5.5"), "LimitExceededException");
  // An hour and a second later ana, who was over the limit, gets the ordinary mismatch answer
  // again.
  now_ += 3601;
  EXPECT_EQ(guess("ana@town.gov", "10.4.2.1"), "CodeMismatchException");
}

// The listener gets the user id and the origin of the ended session. Revoking one refresh token
// names that session, while a global sign-out or a password reset passes an empty origin to mean
// all of them.
TEST_F(AuthRecoveryTest, EverySignOutTellsTheListenerWhoseSignInsEnded) {
  const std::string ana = AddUser("ana@town.gov", "Sunflower-2024");
  std::vector<std::pair<std::string, std::string>> ended;
  pool_->SetSignOutListener([&](const std::string& user, const std::string& origin) {
    ended.emplace_back(user, origin);
  });

  auto first = SignIn("ana@town.gov", "Sunflower-2024");
  const std::string refresh = first.body["AuthenticationResult"]["RefreshToken"];
  const std::string access = first.body["AuthenticationResult"]["AccessToken"];
  // Must be read before the revocation, because `Verify` refuses the access token of a revoked
  // session.
  const std::string origin = pool_->Verify(access).value().origin_jti;
  ASSERT_EQ(Call("RevokeToken", {{"ClientId", kDefaultClientId}, {"Token", refresh}}).status, 200u);
  // The first session is gone by now, and GlobalSignOut needs an access token that still works.
  auto second = SignIn("ana@town.gov", "Sunflower-2024");
  ASSERT_EQ(
      Call("GlobalSignOut", {{"AccessToken", second.body["AuthenticationResult"]["AccessToken"]}})
          .status,
      200u);
  // The global sign-out has already ended both sessions, yet the reset still notifies the
  // listener, which accounts for the third entry below.
  Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "ana@town.gov"}});
  const std::string code = FindInMail(mailer_.sent.back().text, "verification code is (\\d{6})");
  ASSERT_EQ(Call("ConfirmForgotPassword", {{"ClientId", kDefaultClientId},
                                           {"Username", "ana@town.gov"},
                                           {"ConfirmationCode", code},
                                           {"Password", "Fresh-Start-99"}})
                .status,
            200u);
  // Order counts too: revocation, global sign-out, password reset.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {ana, origin}, {ana, ""}, {ana, ""}};
  EXPECT_EQ(ended, expected);
}

// Bad input must be refused with the right code, and a failure halfway through must leave no
// account behind.
TEST_F(AuthRecoveryTest, AddUserRefusesBadInputAndUndoesAFailedMembership) {
  struct Case {
    NewUser user;
    ErrorCode code;
  };
  AddUser("taken@town.gov", "Sunflower-2024");
  // Each row is wrong in one way: unknown tenant, malformed address, unknown role, no role, weak
  // password, address in use. The last differs from the existing account only in letter case, so
  // it shows that addresses are compared without regard to case.
  const std::vector<Case> cases = {
      {{"no-such-tenant", "a@town.gov", {"rao"}, {}, "Sunflower-2024"}, ErrorCode::kNotFound},
      {{tenant_id_, "not-an-address", {"rao"}, {}, "Sunflower-2024"}, ErrorCode::kInvalidArgument},
      {{tenant_id_, "a@town.gov", {"wizard"}, {}, "Sunflower-2024"}, ErrorCode::kInvalidArgument},
      {{tenant_id_, "a@town.gov", {}, {}, "Sunflower-2024"}, ErrorCode::kInvalidArgument},
      {{tenant_id_, "a@town.gov", {"rao"}, {}, "short"}, ErrorCode::kInvalidArgument},
      {{tenant_id_, "Taken@Town.gov", {"rao"}, {}, "Sunflower-2024"}, ErrorCode::kConflict},
  };
  for (const auto& c : cases) {
    auto added = pool_->AddUser(c.user);
    ASSERT_FALSE(added.ok()) << c.user.email;
    EXPECT_EQ(added.error().code, c.code) << c.user.email << ": " << added.error().message;
  }

  // Makes the directory refuse the membership although the input is good. A leftover account would
  // make the second try below fail as a conflict, as the last row above does.
  directory_.fail_memberships = true;
  EXPECT_FALSE(pool_->AddUser({tenant_id_, "b@town.gov", {"rao"}, {}, "Sunflower-2024"}).ok());
  directory_.fail_memberships = false;
  // The half-made account was removed, so the address can be used again.
  EXPECT_TRUE(pool_->AddUser({tenant_id_, "b@town.gov", {"rao"}, {}, "Sunflower-2024"}).ok());
}

}  // namespace
}  // namespace tavrimo::auth
