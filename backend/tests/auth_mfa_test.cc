// Authenticator set-up, TOTP sign-in, and the enrollment gate for agencies that require it.
#include "auth_pool_fixture.h"
#include "db/sqlite.h"

namespace tavrimo::auth {
namespace {

using AuthMfaTest = UserPoolFixture;

// Gives an empty string when the result has no access token, so a test can check for emptiness.
std::string Access(const Answer& answer) {
  return answer.body["AuthenticationResult"].value("AccessToken", "");
}

class AuthMfaFlowTest : public UserPoolFixture {
 protected:
  // The session from the challenge ties the code to that one sign-in, and several codes may be
  // tried against it. The user name is fixed, so the challenge must belong to the same user.
  Answer RespondTotp(const Answer& challenge, const std::string& code) {
    return Call("RespondToAuthChallenge",
                {{"ClientId", kDefaultClientId},
                 {"ChallengeName", "SOFTWARE_TOKEN_MFA"},
                 {"Session", challenge.body["Session"]},
                 {"ChallengeResponses",
                  {{"USERNAME", "ana@town.gov"}, {"SOFTWARE_TOKEN_MFA_CODE", code}}}});
  }
};

TEST_F(AuthMfaFlowTest, EnrolledUsersSignInWithAFreshCodeOnly) {
  AddUser("ana@town.gov", "Sunflower-2024");
  const std::string access = Access(SignIn("ana@town.gov", "Sunflower-2024"));
  const std::string seed = EnrollTotp(access);  // used the code of the current step

  auto user = Call("GetUser", {{"AccessToken", access}});
  // Verifying the code and setting the preference during enrollment both show up in the user's own
  // record.
  EXPECT_EQ(user.body["UserMFASettingList"], nlohmann::json::array({"SOFTWARE_TOKEN_MFA"}));
  EXPECT_EQ(user.body["PreferredMfaSetting"], "SOFTWARE_TOKEN_MFA");

  auto challenge = SignIn("ana@town.gov", "Sunflower-2024");
  ASSERT_EQ(challenge.body["ChallengeName"], "SOFTWARE_TOKEN_MFA") << challenge.raw;
  // The right password alone yields no tokens once an authenticator is on.
  EXPECT_FALSE(challenge.body.contains("AuthenticationResult"));

  // The step is taken from the fixture's clock, which stands still in this test, so all offsets
  // below are from the same moment.
  const std::int64_t step = TotpStep(now_);
  // Five steps ahead lies outside the drift that is tolerated.
  auto wrong = RespondTotp(challenge, TotpCodeForStep(seed, step + 5));
  EXPECT_EQ(wrong.error_header, "CodeMismatchException");
  // This code is correct for the current time, but set-up already used its step, and a step is
  // accepted only once.
  auto reused = RespondTotp(challenge, TotpCodeForStep(seed, step));  // spent during set-up
  EXPECT_EQ(reused.error_header, "CodeMismatchException");
  // The next step's code is accepted although the clock has not moved, so one step of drift is
  // allowed. The two failures before it did not use up the session.
  auto fresh = RespondTotp(challenge, TotpCodeForStep(seed, step + 1));
  ASSERT_EQ(fresh.status, 200u) << fresh.raw;
  EXPECT_TRUE(pool_->Verify(Access(fresh)).ok());

  // The next sign-in cannot replay that code either.
  auto again = SignIn("ana@town.gov", "Sunflower-2024");
  // The spent step is remembered for the user and not for the session, so a new challenge does not
  // make the code usable again.
  EXPECT_EQ(RespondTotp(again, TotpCodeForStep(seed, step + 1)).error_header,
            "CodeMismatchException");
}

TEST_F(AuthMfaFlowTest, TooManyWrongCodesEndTheChallenge) {
  AddUser("ana@town.gov", "Sunflower-2024");
  const std::string seed = EnrollTotp(Access(SignIn("ana@town.gov", "Sunflower-2024")));
  auto challenge = SignIn("ana@town.gov", "Sunflower-2024");
  // Four wrong codes leave the challenge open. The fifth closes it, and the error changes.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(RespondTotp(challenge, "000000").error_header, "CodeMismatchException");
  }
  EXPECT_EQ(RespondTotp(challenge, "000000").error_header, "NotAuthorizedException");
  // A new 30-second step gives a correct code that was never spent, so its refusal shows that the
  // challenge itself is gone.
  now_ += 30;
  EXPECT_EQ(RespondTotp(challenge, TotpCodeForStep(seed, TotpStep(now_))).error_header,
            "NotAuthorizedException");
}

TEST_F(AuthMfaTest, SetUpRefusesWrongCodesAndNeverRevealsOrStoresTheSeedInClear) {
  AddUser("ana@town.gov", "Sunflower-2024");
  const std::string access = Access(SignIn("ana@town.gov", "Sunflower-2024"));
  auto associated = Call("AssociateSoftwareToken", {{"AccessToken", access}});
  ASSERT_EQ(associated.status, 200u) << associated.raw;
  const std::string secret = associated.body["SecretCode"];
  // 32 Base32 characters of 5 bits each are 160 bits, a seed of 20 bytes.
  EXPECT_EQ(secret.size(), 32u);
  const std::string seed = Base32Decode(secret).value();

  // Not yet verified: cannot be turned on.
  auto early = Call("SetUserMFAPreference",
                    {{"AccessToken", access},
                     {"SoftwareTokenMfaSettings", {{"Enabled", true}, {"PreferredMfa", true}}}});
  // A seed that was handed out but not confirmed must not be enabled, or a user whose app never
  // stored it would be locked out.
  EXPECT_EQ(early.error_header, "InvalidParameterException");

  auto wrong =
      Call("VerifySoftwareToken",
           {{"AccessToken", access}, {"UserCode", TotpCodeForStep(seed, TotpStep(now_) + 7)}});
  EXPECT_EQ(wrong.error_header, "EnableSoftwareTokenMFAException");
  EXPECT_NE(wrong.body["message"].get<std::string>().find("Code mismatch"), std::string::npos);
  // A code that is not all digits is reported as malformed input, not as a mismatch.
  EXPECT_EQ(
      Call("VerifySoftwareToken", {{"AccessToken", access}, {"UserCode", "12a456"}}).error_header,
      "InvalidParameterException");
  auto right = Call("VerifySoftwareToken",
                    {{"AccessToken", access}, {"UserCode", TotpCodeForStep(seed, TotpStep(now_))}});
  ASSERT_EQ(right.status, 200u) << right.raw;
  EXPECT_EQ(right.body["Status"], "SUCCESS");

  // Searches the raw reply, so the secret would be found in any field.
  EXPECT_EQ(Call("GetUser", {{"AccessToken", access}}).raw.find(secret), std::string::npos);
  // Opens the database file directly, past the pool, to see what is really on disk.
  auto db = db::Database::Open(db_file_).value();
  auto rows = db.Query("SELECT totp_seed, totp_pending_seed FROM auth_users").value();
  ASSERT_EQ(rows.size(), 1u);
  // Both the active and the pending column are checked, in the Base32 form the user sees and in
  // Base64 URL form.
  for (const auto& value : rows[0]) {
    const std::string stored = std::get<std::string>(value);
    EXPECT_EQ(stored.find(secret), std::string::npos);
    EXPECT_EQ(stored.find(Base64UrlEncode(seed)), std::string::npos);
  }
  // The active seed must be present in some form. Without this check, a blank column would pass
  // the searches above.
  EXPECT_FALSE(std::get<std::string>(rows[0][0]).empty());

  // SMS is not offered.
  EXPECT_EQ(Call("SetUserMFAPreference",
                 {{"AccessToken", access}, {"SMSMfaSettings", {{"Enabled", true}}}})
                .error_header,
            "InvalidParameterException");
}

TEST_F(AuthMfaTest, RequiredMfaLetsUnenrolledUsersInOnlyForEnrollment) {
  // Set before the sign-in, so that the token is issued while enrollment is still outstanding.
  directory_.SetRequireMfa(tenant_id_, true);
  AddUser("ana@town.gov", "Sunflower-2024");
  const std::string access = Access(SignIn("ana@town.gov", "Sunflower-2024"));
  ASSERT_FALSE(access.empty());
  auto pending = pool_->Verify(access);
  ASSERT_TRUE(pending.ok());
  // The token is valid but marked, so callers must check this as well as the result of Verify.
  EXPECT_TRUE(MfaEnrollmentRequired(*pending));

  EnrollTotp(access);
  // The same token is no longer held back once the authenticator is on.
  EXPECT_FALSE(MfaEnrollmentRequired(pool_->Verify(access).value()));

  // A tenant that does not require it never marks the claims.
  directory_.SetRequireMfa(tenant_id_, false);
  // A user who has not enrolled is needed here, since the first one now has an authenticator and
  // would not be marked in either case.
  AddUser("bo@town.gov", "Sunflower-2024");
  EXPECT_FALSE(MfaEnrollmentRequired(
      pool_->Verify(Access(SignIn("bo@town.gov", "Sunflower-2024"))).value()));
}

TEST_F(AuthMfaTest, RepeatedWrongSetUpCodesAreLimited) {
  AddUser("ana@town.gov", "Sunflower-2024");
  const std::string access = Access(SignIn("ana@town.gov", "Sunflower-2024"));
  auto associated = Call("AssociateSoftwareToken", {{"AccessToken", access}});
  const std::string seed = Base32Decode(associated.body["SecretCode"].get<std::string>()).value();
  // Nine steps ahead is far outside the tolerated drift, so the code is reliably wrong.
  const std::string wrong = TotpCodeForStep(seed, TotpStep(now_) + 9);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(
        Call("VerifySoftwareToken", {{"AccessToken", access}, {"UserCode", wrong}}).error_header,
        "EnableSoftwareTokenMFAException");
  }
  // The sixth attempt carries the correct code and is still refused, so the limit is applied
  // before the code can count.
  EXPECT_EQ(Call("VerifySoftwareToken",
                 {{"AccessToken", access}, {"UserCode", TotpCodeForStep(seed, TotpStep(now_))}})
                .error_header,
            "LimitExceededException");
}

}  // namespace
}  // namespace tavrimo::auth
