/*
 * Every test gets a newly opened pool over its own database file, and requests go through `Call`,
 * which builds an HTTP request and passes it straight to the handler without a socket. `SetUp`
 * makes the tenant first, because `AddUser` needs its id. Time stands still unless a test adds to
 * `now_`, and the directory and mailer can be changed or read while the pool is running. `SignIn`
 * and `EnrollTotp` are built on `Call`, so they meet the same checks as a real client.
 */
#pragma once
// An in-process user pool behind its HTTP handler, with a fake directory, a capturing mailer,
// a settable clock and a fresh database per test. Keys are generated once per test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "auth/cognito_handler.h"
#include "auth/encoding.h"
#include "auth/secrets.h"
#include "auth/totp.h"
#include "auth_fakes.h"

namespace tavrimo::auth {

struct Answer {
  unsigned status = 0;
  std::string error_header;
  nlohmann::json body;
  std::string raw;
};

class UserPoolFixture : public ::testing::Test {
 protected:
  // The function-local static picks the random name once, so later calls in the program get the
  // same directory.
  static std::filesystem::path SharedDataDir() {
    static const auto dir =
        std::filesystem::temp_directory_path() / ("tavrimo-auth-" + RandomToken(6));
    return dir;
  }

  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(SharedDataDir(), ec);
  }

  void SetUp() override {
    tenant_id_ = directory_.CreateTenant("Town of Alder", "alder").value();
    db_file_ = SharedDataDir() / ("pool-" + RandomToken(6) + ".db");
    UserPoolOptions options;
    options.data_dir = SharedDataDir();
    options.database_file = db_file_;
    options.hash_cost = PasswordHashCost::Minimal();
    // Reads `now_` on each call instead of copying it, so `now_ += 3601` ages codes, tokens and
    // locks at once.
    options.clock = [this] { return now_; };
    auto pool = UserPool::Open(options, directory_, mailer_);
    ASSERT_TRUE(pool.ok()) << pool.error().message;
    pool_ = std::move(pool).value();
  }

  void TearDown() override {
    // The pool has to let go of the database before its file and SQLite's write-ahead-log
    // companions are deleted.
    pool_.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(db_file_.string() + suffix, ec);
    }
  }

  Answer Call(const std::string& op, nlohmann::json body, const std::string& address = "10.0.0.1") {
    http::Request request{boost::beast::http::verb::post, "/cognito", 11};
    request.set(boost::beast::http::field::content_type, "application/x-amz-json-1.1");
    request.set("x-amz-target", "AWSCognitoIdentityProviderService." + op);
    request.body() = body.dump();
    request.prepare_payload();
    http::RequestContext context{address, address};
    auto response = HandleUserPoolRequest(*pool_, request, context);
    Answer answer;
    answer.status = response.result_int();
    answer.error_header = std::string(response["x-amzn-errortype"]);
    answer.raw = response.body();
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
    // throw; `raw` still holds the text for failure messages.
    answer.body = nlohmann::json::parse(response.body(), nullptr, false);
    return answer;
  }

  /// Creates an active user with a known password; answers the user id.
  std::string AddUser(const std::string& email, const std::string& password,
                      std::vector<std::string> roles = {"rao"}) {
    auto added = pool_->AddUser({tenant_id_, email, std::move(roles), {}, password});
    EXPECT_TRUE(added.ok()) << (added.ok() ? "" : added.error().message);
    return added.ok() ? added->user_id : "";
  }

  Answer SignIn(const std::string& username, const std::string& password,
                const std::string& address = "10.0.0.1") {
    return Call("InitiateAuth",
                {{"AuthFlow", "USER_PASSWORD_AUTH"},
                 {"ClientId", kDefaultClientId},
                 {"AuthParameters", {{"USERNAME", username}, {"PASSWORD", password}}}},
                address);
  }

  /// Sets up and turns on the authenticator for the holder of `access_token`; answers the raw
  /// seed so the test can compute codes.
  std::string EnrollTotp(const std::string& access_token) {
    // The order matters: the seed is issued first, then proved with a code for the current step of
    // `now_`, and only then is the authenticator made the preferred factor.
    auto secret = Call("AssociateSoftwareToken", {{"AccessToken", access_token}});
    EXPECT_EQ(secret.status, 200u) << secret.raw;
    const std::string seed = Base32Decode(secret.body["SecretCode"].get<std::string>()).value();
    auto verified =
        Call("VerifySoftwareToken",
             {{"AccessToken", access_token}, {"UserCode", TotpCodeForStep(seed, TotpStep(now_))}});
    EXPECT_EQ(verified.status, 200u) << verified.raw;
    auto preference =
        Call("SetUserMFAPreference",
             {{"AccessToken", access_token},
              {"SoftwareTokenMfaSettings", {{"Enabled", true}, {"PreferredMfa", true}}}});
    EXPECT_EQ(preference.status, 200u) << preference.raw;
    return seed;
  }

  // Answers the first capture group, so `pattern` must have one; no match gives an empty string.
  static std::string FindInMail(const std::string& text, const std::string& pattern) {
    std::smatch match;
    const std::regex re(pattern);
    return std::regex_search(text, match, re) ? match[1].str() : std::string();
  }

  // Seconds, as the expiry tests count them.
  std::int64_t now_ = 1'700'000'000;
  FakeDirectory directory_;
  CapturingMailer mailer_;
  std::string tenant_id_;
  std::filesystem::path db_file_;
  std::unique_ptr<UserPool> pool_;
};

}  // namespace tavrimo::auth
