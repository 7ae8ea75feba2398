// Agency policy saved through the plain Tenant update: values the server cannot act on are
// refused with the administrator's wording, and a refused save changes nothing.
#include <gtest/gtest.h>

#include "admin_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

class AdminPolicyTest : public AdminFixture {
 protected:
  json Save(const ops::CallContext& caller, json input) {
    input["id"] = caller.tenant_id;
    return Run(caller, "mutation ($i: UpdateTenantInput!) { updateTenant(input: $i) { id } }",
               {{"i", input}});
  }
};

json Chain(json tiers, json repeat = 1) {
  return json{{"v", 1}, {"tiers", std::move(tiers)}, {"repeatDays", std::move(repeat)}}.dump();
}
json Tier(int day, json roles, bool cc = false) {
  return {{"overdueDays", day}, {"roles", std::move(roles)}, {"ccSupervisor", cc}};
}

TEST_F(AdminPolicyTest, RefusesPolicyTheServerCannotActOn) {
  struct Case {
    json input;
    const char* error;
  };
  const std::vector<Case> refused = {
      {{{"reminderApproachingDays", 0}}, "approaching-reminder lead must be 1–30 business days"},
      {{{"reminderApproachingDays", 2.5}}, "Expected type 'Int'"},
      {{{"reminderApproachingDays", 31}}, "approaching-reminder lead must be 1–30"},
      {{{"custodyMode", "forever"}}, "custodyMode is not one of the offered choices"},
      {{{"retentionDays", "d7"}}, "retentionDays is not one of the offered choices"},
      {{{"feeScheduleJson", R"({"copyPerPageCents":-1})"}},
       "fee schedule copyPerPageCents must be a non-negative number"},
      {{{"feeScheduleJson", "not json"}}, "Expected type 'AWSJSON'"},
      {{{"feeScheduleJson", "[1]"}}, "fee schedule must be a JSON object"},
      {{{"escalationChainJson", Chain(json::array())}}, "needs at least one tier"},
      {{{"escalationChainJson", Chain({Tier(3, {"rao"}), Tier(3, {"auditor"})})}},
       "two escalation tiers share day 3"},
      {{{"escalationChainJson", Chain({Tier(0, json::array())})}}, "needs at least one recipient"},
      {{{"escalationChainJson", Chain({Tier(0, {"mayor"})})}}, "only rao, supervisor or auditor"},
      {{{"escalationChainJson", Chain({Tier(0, {"rao"})}, 91)}}, "repeat cadence must be 1–90"},
      {{{"escalationChainJson", Chain({Tier(-1, {"rao"})})}}, "whole number ≥ 0"},
      {{{"supportedPreviewTypesJson", R"({"v":1,"types":["tiff"]})"}},
       "\"tiff\" doesn't look like a file type"},
  };
  const json before = Record("tenant-a", "Tenant", "tenant-a");
  for (const auto& c : refused) {
    const std::string error = FirstError(Save(alice_, c.input));
    EXPECT_NE(error.find(c.error), std::string::npos) << c.input.dump() << ": " << error;
  }
  EXPECT_EQ(Record("tenant-a", "Tenant", "tenant-a"), before);
}

TEST_F(AdminPolicyTest, SavesEachDomainOnItsOwnAndOnlyForAdministrators) {
  const std::vector<json> accepted = {
      {{"reminderApproachingDays", 30}},
      {{"custodyMode", "retention"}, {"retentionDays", "d90"}},
      {{"feeScheduleJson", R"({"copyPerPageCents":30,"laborFreeHours":1.5})"}},
      {{"escalationChainJson",
        Chain({Tier(0, json::array(), true), Tier(5, {"rao", "auditor"})}, 7)}},
      {{"supportedPreviewTypesJson", R"({"v":1,"types":["image/TIFF"]})"}},
      {{"siblingReadRestricted", true}, {"requireMfa", true}},
  };
  for (const auto& input : accepted)
    EXPECT_FALSE(Save(alice_, input).contains("errors")) << input.dump();
  const json saved = Record("tenant-a", "Tenant", "tenant-a");
  EXPECT_EQ(saved["reminderApproachingDays"], 30);
  EXPECT_EQ(saved["custodyMode"], "retention");
  EXPECT_EQ(saved["requireMfa"], true);

  EXPECT_NE(FirstError(Save(Member("tenant-a", "officer", {"rao"}), {{"requireMfa", false}}))
                .find("Not Authorized"),
            std::string::npos);
  EXPECT_NE(FirstError(Run(alice_,
                           "mutation { updateTenant(input: {id: \"tenant-b\", requireMfa: true}) "
                           "{ id } }"))
                .size(),
            0u)
      << "another agency's record is out of reach";
  EXPECT_NE(Record("tenant-b", "Tenant", "tenant-b").value("requireMfa", json(false)), json(true));
}

}  // namespace
}  // namespace tavrimo::testing
