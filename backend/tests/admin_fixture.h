/*
 * Prepares a data service whose account operations reach a real user pool, so tests can follow a
 * change from a GraphQL mutation to the stored records, the mail sent and the sign-in that
 * results. The pool and the service share one store: the pool reaches memberships through the
 * directory built on it, and the service works on it directly. Setup must go from directory to
 * pool to account adapter to service, because each step uses the one before. The helpers either
 * send mutations as a chosen caller or look past the service at what was stored and mailed.
 */
#pragma once
// The data service wired to a real user pool over the same store, with a capturing mailer:
// invitations, first sign-in and signed-in devices run end to end in process.

#include <filesystem>
#include <regex>

#include "app/pool_member_accounts.h"
#include "auth/secrets.h"
#include "auth_fakes.h"
#include "data_fixture.h"
#include "ops/admin/admin_support.h"
#include "store/directory_store.h"
#include "store/ids.h"

namespace tavrimo::testing {

class AdminFixture : public DataFixture {
 protected:
  void SetUp() override {
    // The base setup has to run first, since the directory is built on store_ in the next
    // statement.
    DataFixture::SetUp();
    directory_ = std::make_unique<store::StoreDirectory>(*store_);
    // Random parts in the file and key directory names keep tests that run at the same time from
    // sharing a database.
    db_file_ =
        std::filesystem::temp_directory_path() / ("tavrimo-admin-" + auth::RandomToken(8) + ".db");
    auth::UserPoolOptions options;
    options.data_dir = db_file_.parent_path() / ("tavrimo-admin-keys-" + auth::RandomToken(6));
    keys_dir_ = options.data_dir;
    options.database_file = db_file_;
    options.hash_cost = auth::PasswordHashCost::Minimal();
    auto pool = auth::UserPool::Open(options, *directory_, mailer_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // pool.
    ASSERT_TRUE(pool.ok()) << pool.error().message;
    pool_ = std::move(pool).value();
    accounts_ = std::make_unique<app::PoolMemberAccounts>(*pool_);
    app::OptionalServices optional;
    // The callback dereferences accounts_, which is why the adapter is created before the service
    // receives these options.
    optional.extra_ops = [this](ops::OpRegistry& registry) {
      ops::RegisterAccountOps(registry, *accounts_);
    };
    service_ = std::make_unique<app::DataService>(*store_, uploads_, desk_, optional);
    alice_membership_ = AddMembership("tenant-a", "alice", {"tenant-admin", "rao"});
    AddMembership("tenant-b", "bob", {"tenant-admin", "rao"});
  }

  void TearDown() override {
    // The pool goes first so that it lets go of its database before the file and its SQLite side
    // files are removed. The error_code overloads keep a missing file from throwing.
    pool_.reset();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(db_file_.string() + suffix, ec);
    std::filesystem::remove_all(keys_dir_, ec);
  }

  // Writes the membership straight to the directory, with no invitation, mail or event. The
  // address is built from both names: user "gone" in tenant-a becomes gone@tenant-a.example.org.
  std::string AddMembership(const std::string& tenant, const std::string& user,
                            std::vector<std::string> roles, const std::string& status = "active") {
    auth::MembershipInfo info;
    info.tenant_id = tenant;
    info.user_id = user;
    info.email = user + "@" + tenant + ".example.org";
    info.roles = std::move(roles);
    info.status = status;
    auto id = directory_->CreateMembership(info);
    EXPECT_TRUE(id.ok()) << id.error().message;
    return id.ok() ? *id : "";
  }

  // Builds only the caller's identity in memory. No membership is stored, so tests can try any
  // role without setup.
  static ops::CallContext Member(const std::string& tenant, const std::string& user,
                                 std::vector<std::string> roles) {
    ops::CallContext caller;
    caller.tenant_id = tenant;
    caller.user_id = user;
    caller.roles = std::move(roles);
    return caller;
  }

  nlohmann::json Invite(const ops::CallContext& caller, const nlohmann::json& vars) {
    return Run(caller,
               "mutation ($e: String!, $n: String, $r: [String]!, $d: [String], $s: Boolean) { "
               "inviteUser(email: $e, displayName: $n, roles: $r, deptScope: $d, resend: $s) }",
               vars);
  }

  // These operations return their result as JSON text inside the GraphQL data, so it is parsed a
  // second time. The answer must hold data and the field, because operator[] on a const json does
  // not add missing keys.
  static nlohmann::json Reply(const nlohmann::json& answer, const std::string& field) {
    const auto& text = answer["data"][field];
    return text.is_string() ? nlohmann::json::parse(text.get<std::string>()) : nlohmann::json();
  }

  // Captures the run of non-blank characters after the label. An index beyond the mails sent
  // throws from at(), which fails the test.
  std::string TemporaryPasswordIn(std::size_t mail_index) const {
    std::smatch match;
    const std::string& text = mailer_.sent.at(mail_index).text;
    static const std::regex re("Temporary password: (\\S+)");
    return std::regex_search(text, match, re) ? match[1].str() : "";
  }

  /// Events of one type in tenant-a, oldest first.
  std::vector<nlohmann::json> EventsOfType(const std::string& type) {
    std::vector<nlohmann::json> out;
    auto listed = store_->With([&](store::ModelStore& models) -> Result<store::ListPage> {
      store::ListRequest request;
      request.model = models.schema().FindModel("Event");
      // A single page is read, so events beyond kMaxListLimit would not be counted.
      request.limit = store::kMaxListLimit;
      return models.List("tenant-a", request);
    });
    EXPECT_TRUE(listed.ok());
    if (!listed.ok()) return out;
    for (const auto& e : listed->items)
      if (e.value("type", "") == type) out.push_back(e);
    return out;
  }

  nlohmann::json Record(const std::string& tenant, const std::string& model,
                        const std::string& id) {
    auto got = store_->With([&](store::ModelStore& models) -> Result<nlohmann::json> {
      // A failed read is passed on as an error, while a record that does not exist becomes a null
      // json. The model name must be in the schema, as the lookup result is dereferenced directly.
      auto r = models.Get(*models.schema().FindModel(model), tenant, id);
      if (!r) return r.error();
      return *r ? **r : nlohmann::json();
    });
    EXPECT_TRUE(got.ok());
    return got.ok() ? *got : nlohmann::json();
  }

  // Members are destroyed in reverse order, so the mailer and directory outlive the pool that was
  // opened with them.
  auth::CapturingMailer mailer_;
  std::unique_ptr<store::StoreDirectory> directory_;
  std::unique_ptr<auth::UserPool> pool_;
  std::unique_ptr<app::PoolMemberAccounts> accounts_;
  std::filesystem::path db_file_, keys_dir_;
  // Lets tests aim at the membership of tenant-a's first administrator, the one whose loss the
  // service must prevent.
  std::string alice_membership_;
};

}  // namespace tavrimo::testing
