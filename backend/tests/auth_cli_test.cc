/*
 * Runs the tenant and user commands in process against an in-memory directory and checks their
 * exit codes, their output and the records they leave. Code 0 is success, 2 is a missing or
 * unknown option, and 1 is a request that was understood but refused. Each test has its own data
 * directory, where the mail lands in an outbox folder. The output streams collect text over a
 * whole test, so the order of commands matters to checks on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "auth/secrets.h"
#include "auth/user_cli.h"
#include "auth_fakes.h"

namespace tavrimo::auth {
namespace {

class AuthCliTest : public ::testing::Test {
 protected:
  // Only picks a name and creates nothing. The random suffix keeps runs on one machine from
  // sharing files.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tavrimo-cli-" + RandomToken(6));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  FakeDirectory directory_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(AuthCliTest, TenantAddChecksTheSlugAndPrintsTheId) {
  EXPECT_EQ(RunTenantAddCommand({{"data", dir_}, {"name", "Alder"}, {"slug", "Alder Town"}},
                                directory_, out_, err_),
            1);
  // A required option left out and, next, an option the command does not know both count as wrong
  // usage, unlike the bad slug above.
  EXPECT_EQ(RunTenantAddCommand({{"data", dir_}, {"name", "Alder"}}, directory_, out_, err_), 2);
  EXPECT_EQ(RunTenantAddCommand({{"data", dir_}, {"name", "Alder"}, {"slug", "alder"}, {"x", "1"}},
                                directory_, out_, err_),
            2);
  ASSERT_EQ(RunTenantAddCommand({{"data", dir_}, {"name", "Alder"}, {"slug", "alder"}}, directory_,
                                out_, err_),
            0)
      << err_.str();
  // The whole stream can be compared because the refused commands before this one printed nothing
  // to it.
  EXPECT_EQ(out_.str(), "tenant-1\n");
  EXPECT_TRUE(directory_.FindTenant("tenant-1")->has_value());
  // The slug is already held by tenant-1, so the directory reports a conflict and the command ends
  // with 1.
  EXPECT_EQ(RunTenantAddCommand({{"data", dir_}, {"name", "Again"}, {"slug", "alder"}}, directory_,
                                out_, err_),
            1);
}

TEST_F(AuthCliTest, UserAddCreatesTheMembershipAndMailsATemporaryPassword) {
  const std::string tenant = directory_.CreateTenant("Alder", "alder").value();
  ASSERT_EQ(RunUserAddCommand({{"data", dir_},
                               {"tenant", tenant},
                               {"email", "ana@alder.gov"},
                               {"roles", "rao,reviewer"},
                               {"dept-scope", "d1,,d2"}},
                              directory_, out_, err_),
            0)
      << err_.str();
  const std::string printed = out_.str();
  // The id starts at offset 5 and runs to the next space. find returns a position from the start
  // of the text, so 5 is taken off to get the length.
  const std::string user_id = printed.substr(5, printed.find(' ', 5) - 5);
  auto membership = directory_.FindMembershipByUserId(user_id).value();
  ASSERT_TRUE(membership.has_value()) << printed;
  EXPECT_EQ(membership->roles, (std::vector<std::string>{"rao", "reviewer"}));
  // The empty item in "d1,,d2" is dropped, so a doubled comma does not create a blank department.
  EXPECT_EQ(membership->dept_scope, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(membership->status, "invited");
  // Exactly one message was written, which is how the password reaches the user.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "outbox"),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(printed.find("Temporary password:"), std::string::npos);  // never printed

  EXPECT_EQ(RunUserAddCommand({{"data", dir_},
                               {"tenant", tenant},
                               {"email", "bo@alder.gov"},
                               {"roles", "rao"},
                               {"password", "weak"}},
                              directory_, out_, err_),
            1);
  EXPECT_NE(err_.str().find("Password does not conform"), std::string::npos);
  // Roles are required, so leaving them out is a usage error and not a refusal.
  EXPECT_EQ(RunUserAddCommand({{"data", dir_}, {"tenant", tenant}, {"email", "bo@alder.gov"}},
                              directory_, out_, err_),
            2);
}

}  // namespace
}  // namespace tavrimo::auth
