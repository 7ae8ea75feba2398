// Faults an outsider or a weaker member could use: moving a membership onto another agency's
// user, lifting or deleting past a legal hold with a plain mutation, and probing which record
// ids another agency holds.

#include <gtest/gtest.h>

#include "app/graphql_http.h"
#include "data_fixture.h"
#include "store/directory_store.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

class FixedClaims : public auth::TokenVerifier {
 public:
  explicit FixedClaims(auth::Claims claims) : claims_(std::move(claims)) {}
  Result<auth::Claims> Verify(std::string_view) override { return claims_; }

 private:
  auth::Claims claims_;
};

class AccessFaultsTest : public DataFixture {
 protected:
  ops::CallContext As(std::vector<std::string> roles) const {
    ops::CallContext caller = alice_;
    caller.user_id = "member";
    caller.roles = std::move(roles);
    return caller;
  }

  std::string AddMembership(const std::string& tenant, const std::string& user,
                            std::vector<std::string> roles) {
    store::StoreDirectory directory(*store_);
    auth::MembershipInfo info;
    info.tenant_id = tenant;
    info.user_id = user;
    info.roles = std::move(roles);
    auto id = directory.CreateMembership(info);
    EXPECT_TRUE(id.ok()) << id.error().message;
    return id.ok() ? *id : "";
  }

  static bool Refused(const json& answer) {
    return FirstError(answer).rfind("Not Authorized", 0) == 0;
  }
};

TEST_F(AccessFaultsTest, AnAdministratorCannotMoveAMembershipToAnotherUserOrAgency) {
  const std::string old_member = AddMembership("tenant-a", "former-clerk", {"intake-clerk"});
  AddMembership("tenant-b", "victim-sub", {"rao"});
  const std::string update =
      "mutation ($input: UpdateMembershipInput!) { updateMembership(input: $input) { id status } }";
  for (const json& input :
       {json{{"id", old_member}, {"userId", "victim-sub"}},
        json{{"id", old_member}, {"tenantId", "tenant-b"}},
        json{{"id", old_member}, {"userId", "victim-sub"}, {"status", "active"}}}) {
    EXPECT_TRUE(Refused(Run(alice_, update, {{"input", input}}))) << input.dump();
  }
  // What an administrator does change still works.
  EXPECT_EQ(Ok(alice_, update, "updateMembership",
               {{"input", {{"id", old_member}, {"status", "deactivated"}}}})["status"],
            "deactivated");
  store::StoreDirectory directory(*store_);
  auto victim = directory.FindMembershipByUserId("victim-sub");
  ASSERT_TRUE(victim.ok() && victim->has_value());
  EXPECT_EQ((*victim)->tenant_id, "tenant-b");
}

TEST_F(AccessFaultsTest, ACallersMembershipIsLookedUpOnlyInTheAgencyItsTokenNames) {
  // Rows left from before user ids were fixed: an older row in another agency carries the
  // same user id.
  AddMembership("tenant-a", "victim-sub", {"tenant-admin"});
  AddMembership("tenant-b", "victim-sub", {"reviewer"});
  AddMembership("tenant-b", "victim-sub", {"tenant-admin"});  // a later duplicate never wins
  auth::Claims claims;
  claims.sub = "victim-sub";
  claims.tenant_id = "tenant-b";
  app::GraphqlEndpoint endpoint;
  endpoint.verifier = std::make_shared<FixedClaims>(claims);
  endpoint.directory = std::make_shared<store::StoreDirectory>(*store_);
  http::Request request;
  request.set(boost::beast::http::field::authorization, "token");
  auto caller = app::AuthenticateCaller(endpoint, request);
  ASSERT_TRUE(caller.ok()) << caller.error().message;
  EXPECT_EQ(caller->tenant_id, "tenant-b");
  EXPECT_EQ(caller->roles, std::vector<std::string>{"reviewer"});

  // A token of an agency where the user has no membership is refused.
  claims.sub = "stranger";
  endpoint.verifier = std::make_shared<FixedClaims>(claims);
  AddMembership("tenant-a", "stranger", {"rao"});
  EXPECT_FALSE(app::AuthenticateCaller(endpoint, request).ok());
}

TEST_F(AccessFaultsTest, HeldFilesAreNeitherReleasedNorDeletedByPlainMutations) {
  const std::string request = SubmitRequest(alice_, "Held");
  const auto new_file = [&] {
    return Ok(alice_,
              "mutation ($r: ID!) { createFileNode(requestId: $r, name: \"a.pdf\", size: 3) { id } "
              "}",
              "createFileNode", {{"r", request}})["id"]
        .get<std::string>();
  };
  const std::string held_file = new_file();
  const std::string free_file = new_file();
  // A hold on the file itself (the store, as the hold operation would).
  ASSERT_TRUE(store_
                  ->With([&](store::ModelStore& models) {
                    return models.Update(*models.schema().FindModel("FileNode"), "tenant-a",
                                         {{"id", held_file}, {"legalHold", true}});
                  })
                  .ok());
  const std::string update =
      "mutation ($input: UpdateFileNodeInput!) { updateFileNode(input: $input) { id legalHold } }";
  const std::string remove =
      "mutation ($input: DeleteFileNodeInput!) { deleteFileNode(input: $input) { id } }";
  for (const auto& caller : {As({"intake-clerk"}), As({"dept-responder"}), alice_}) {
    EXPECT_TRUE(Run(caller, update, {{"input", {{"id", held_file}, {"legalHold", false}}}})
                    .contains("errors"));
    EXPECT_TRUE(Run(caller, remove, {{"input", {{"id", held_file}}}}).contains("errors"));
  }
  // Placing a hold by a plain update is refused too: holds move only through their operations.
  EXPECT_TRUE(Run(alice_, update, {{"input", {{"id", free_file}, {"legalHold", true}}}})
                  .contains("errors"));

  // A hold on the request keeps all its files.
  Ok(alice_, "mutation ($r: ID!) { setRequestLegalHold(requestId: $r, hold: true) }",
     "setRequestLegalHold", {{"r", request}});
  const auto refused = Run(alice_, remove, {{"input", {{"id", free_file}}}});
  EXPECT_NE(FirstError(refused).find("legal hold"), std::string::npos) << refused.dump();
  Ok(alice_, "mutation ($r: ID!) { setRequestLegalHold(requestId: $r, hold: false) }",
     "setRequestLegalHold", {{"r", request}});
  EXPECT_EQ(Ok(alice_, remove, "deleteFileNode", {{"input", {{"id", free_file}}}})["id"],
            free_file);
  const auto kept = Ok(alice_, "query ($id: ID!) { getFileNode(id: $id) { legalHold } }",
                       "getFileNode", {{"id", held_file}});
  EXPECT_EQ(kept["legalHold"], true);
}

TEST_F(AccessFaultsTest, CreatingARecordSaysNothingAboutIdsOfAnotherAgency) {
  const std::string theirs = Ok(bob_,
                                "mutation { createRequester(input: {tenantId: \"tenant-b\", email: "
                                "\"b@example.org\"}) { id } }",
                                "createRequester")["id"];
  const std::string create =
      "mutation ($input: CreateRequesterInput!) { createRequester(input: $input) { id } }";
  const auto taken =
      Run(alice_, create,
          {{"input", {{"id", theirs}, {"tenantId", "tenant-a"}, {"email", "a@example.org"}}}});
  const auto fresh = Run(
      alice_, create,
      {{"input", {{"id", "never-used-id"}, {"tenantId", "tenant-a"}, {"email", "a@example.org"}}}});
  EXPECT_EQ(FirstError(taken), FirstError(fresh));
  EXPECT_EQ(FirstError(taken), "id is assigned by the server");
  // Without an id, as the interface's client sends it, the server names the record.
  const json mine = Ok(alice_,
                       "mutation { createRequester(input: {tenantId: \"tenant-a\", email: "
                       "\"a@example.org\"}) { id } }",
                       "createRequester");
  EXPECT_FALSE(mine["id"].get<std::string>().empty());
  EXPECT_NE(mine["id"], theirs);
  // Reads of another agency's id answer nothing either.
  EXPECT_TRUE(Ok(alice_, "query ($id: ID!) { getRequester(id: $id) { id } }", "getRequester",
                 {{"id", theirs}})
                  .is_null());
}

}  // namespace
}  // namespace tavrimo::testing
