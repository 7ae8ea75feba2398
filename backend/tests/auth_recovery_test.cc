// Forgotten passwords and account creation.
#include "auth_pool_fixture.h"

namespace tavrimo::auth {
namespace {

using AuthRecoveryTest = UserPoolFixture;

TEST_F(AuthRecoveryTest, ResetCodeFromTheMailSetsANewPasswordAndEndsOldSessions) {
  AddUser("ana@town.gov", "Sunflower-2024");
  auto old_session = SignIn("ana@town.gov", "Sunflower-2024");
  auto forgot = Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "ana@town.gov"}});
  ASSERT_EQ(forgot.status, 200u) << forgot.raw;
  EXPECT_EQ(forgot.body["CodeDeliveryDetails"]["DeliveryMedium"], "EMAIL");
  EXPECT_EQ(forgot.body["CodeDeliveryDetails"]["Destination"], "a***@t***");
  ASSERT_EQ(mailer_.sent.size(), 1u);
  const std::string code = FindInMail(mailer_.sent[0].text, "verification code is (\\d{6})");
  ASSERT_EQ(code.size(), 6u);

  auto confirm = [&](const std::string& c, const std::string& password) {
    return Call("ConfirmForgotPassword", {{"ClientId", kDefaultClientId},
                                          {"Username", "ana@town.gov"},
                                          {"ConfirmationCode", c},
                                          {"Password", password}});
  };
  const std::string wrong_code = code == "000000" ? "000001" : "000000";
  EXPECT_EQ(confirm(wrong_code, "Fresh-Start-99").error_header, "CodeMismatchException");
  EXPECT_EQ(confirm(code, "weak").error_header, "InvalidPasswordException");
  auto done = confirm(code, "Fresh-Start-99");
  ASSERT_EQ(done.status, 200u) << done.raw;
  EXPECT_TRUE(done.body.is_object());

  EXPECT_EQ(confirm(code, "Other-Start-98").error_header, "ExpiredCodeException");  // spent
  EXPECT_EQ(SignIn("ana@town.gov", "Sunflower-2024").error_header, "NotAuthorizedException");
  EXPECT_EQ(SignIn("ana@town.gov", "Fresh-Start-99").status, 200u);
  EXPECT_FALSE(
      pool_->Verify(old_session.body["AuthenticationResult"]["AccessToken"].get<std::string>()).ok());
}

TEST_F(AuthRecoveryTest, CodesExpireAndWrongGuessesBurnThem) {
  AddUser("ana@town.gov", "Sunflower-2024");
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
  now_ += 3601;
  EXPECT_EQ(confirm(code).error_header, "ExpiredCodeException");

  code = request_code();
  const std::string wrong = code == "999999" ? "999998" : "999999";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(confirm(wrong).error_header, "CodeMismatchException");
  EXPECT_EQ(confirm(code).error_header, "ExpiredCodeException");
}

TEST_F(AuthRecoveryTest, UnknownUsersLookTheSameAndRequestsAreLimited) {
  auto unknown = Call("ForgotPassword", {{"ClientId", kDefaultClientId}, {"Username", "who@x.gov"}});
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

TEST_F(AuthRecoveryTest, AddUserRefusesBadInputAndUndoesAFailedMembership) {
  struct Case {
    NewUser user;
    ErrorCode code;
  };
  AddUser("taken@town.gov", "Sunflower-2024");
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

  directory_.fail_memberships = true;
  EXPECT_FALSE(pool_->AddUser({tenant_id_, "b@town.gov", {"rao"}, {}, "Sunflower-2024"}).ok());
  directory_.fail_memberships = false;
  // The half-made account was removed, so the address can be used again.
  EXPECT_TRUE(pool_->AddUser({tenant_id_, "b@town.gov", {"rao"}, {}, "Sunflower-2024"}).ok());
}

}  // namespace
}  // namespace tavrimo::auth
