// Agency policy saved through the plain Tenant update: values the server cannot act on are
// refused with the administrator's wording, and a refused save changes nothing.
#include <gtest/gtest.h>

#include "admin_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Policy travels through the ordinary tenant mutation, so these tests compare the stored Tenant
// record before and after a save.
class AdminPolicyTest : public AdminFixture {
 protected:
  // Fills in the caller's own tenant as the id, replacing any id in the input. A test that aims at
  // another agency has to send its own mutation.
  json Save(const ops::CallContext& caller, json input) {
    input["id"] = caller.tenant_id;
    return Run(caller, "mutation ($i: UpdateTenantInput!) { updateTenant(input: $i) { id } }",
               {{"i", input}});
  }
};

// Returns the chain as JSON text, since the tenant field holds a string and not an object. Tiers
// and cadence are json, so a test can pass values outside the allowed range.
json Chain(json tiers, json repeat = 1) {
  return json{{"v", 1}, {"tiers", std::move(tiers)}, {"repeatDays", std::move(repeat)}}.dump();
}
// Tier(5, {"rao", "auditor"}) makes a step due five days overdue that goes to both roles, without
// a copy to the supervisor unless cc is set.
json Tier(int day, json roles, bool cc = false) {
  return {{"overdueDays", day}, {"roles", std::move(roles)}, {"ccSupervisor", cc}};
}

TEST_F(AdminPolicyTest, RefusesPolicyTheServerCannotActOn) {
  // An input with one bad setting and a fragment of the message it must cause.
  struct Case {
    json input;
    const char* error;
  };
  // Numbers are tried just outside their range: 0 and 31 for a lead of 1–30, 91 for a cadence of
  // 1–90. Some rows stop earlier, at the GraphQL type: 2.5 is not an Int and "not json" is not
  // AWSJSON. "[1]" passes that check as valid JSON and is refused by the policy rule, which wants
  // an object.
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
  // The whole record is kept, so a refused save that touched any field would be noticed.
  const json before = Record("tenant-a", "Tenant", "tenant-a");
  for (const auto& c : refused) {
    const std::string error = FirstError(Save(alice_, c.input));
    EXPECT_NE(error.find(c.error), std::string::npos) << c.input.dump() << ": " << error;
  }
  EXPECT_EQ(Record("tenant-a", "Tenant", "tenant-a"), before);
}

// Saves the settings one domain after another, showing that each can be sent without the rest, and
// then tries callers or targets that must fail.
TEST_F(AdminPolicyTest, SavesEachDomainOnItsOwnAndOnlyForAdministrators) {
  // These values sit on the allowed side of the rules: 30 is the longest lead, and a tier without
  // roles is accepted when it copies the supervisor, since that gives it a recipient.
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
  // Set by the first save and still there after five later ones, so a save leaves the fields it
  // does not name alone.
  EXPECT_EQ(saved["reminderApproachingDays"], 30);
  EXPECT_EQ(saved["custodyMode"], "retention");
  EXPECT_EQ(saved["requireMfa"], true);

  EXPECT_NE(FirstError(Save(Member("tenant-a", "officer", {"rao"}), {{"requireMfa", false}}))
                .find("Not Authorized"),
            std::string::npos);
  // Sent directly, because Save would put alice_'s own tenant in place of tenant-b.
  EXPECT_NE(FirstError(Run(alice_,
                           "mutation { updateTenant(input: {id: \"tenant-b\", requireMfa: true}) "
                           "{ id } }"))
                .size(),
            0u)
      << "another agency's record is out of reach";
  // A setting that was not stored counts as false here, so the check fails only if the change got
  // through.
  EXPECT_NE(Record("tenant-b", "Tenant", "tenant-b").value("requireMfa", json(false)), json(true));
}

// Wraps the questions in the versioned object the form setting expects and returns it as JSON
// text.
json Questions(const std::vector<json>& fields) {
  return json{{"v", 1}, {"fields", json(fields)}}.dump();
}
// Starts from a plain optional, enabled question and lets extra add or replace entries:
// {{"required", true}} turns the default false into true.
json Question(const char* key, const char* label, const char* type, json extra = json::object()) {
  json q = {{"key", key},        {"label", label},  {"type", type},
            {"required", false}, {"enabled", true}, {"order", 0}};
  q.update(extra);
  return q;
}

// Refuses questions with a bad key, label, type, option list or pattern, then saves a form that
// uses the same features correctly.
TEST_F(AdminPolicyTest, RequestFormQuestionsMustBeOnesThePublicFormCanAsk) {
  struct Case {
    std::vector<json> fields;
    const char* error;
  };
  // Keys need a lowercase start, so "Zip" and "1zip" both fail. The long pattern has 201
  // characters against a limit of 200, and the last one opens a group that it does not close, so
  // it cannot be compiled.
  const std::vector<Case> refused = {
      {{Question("Zip", "ZIP", "text")}, "field key \"Zip\" must be lowercase letters"},
      {{Question("1zip", "ZIP", "text")}, "must be lowercase letters"},
      {{Question("zip", "ZIP", "text"), Question("zip", "Postcode", "text")},
       "two fields share the key \"zip\""},
      {{Question("zip", "   ", "text")}, "field \"zip\" needs a label"},
      {{Question("zip", "ZIP", "radio")}, "field \"zip\" has an unknown type"},
      {{Question("format", "Format", "select", {{"options", {" ", ""}}})},
       "select field \"Format\" needs at least one option"},
      {{Question("agree", "I agree", "checkbox", {{"pattern", "^yes$"}})},
       "field \"I agree\" is a checkbox and cannot have a validation pattern"},
      {{Question("zip", "ZIP", "text", {{"pattern", std::string(201, 'a')}})},
       "validation pattern for \"ZIP\" is too long (max 200 characters)"},
      {{Question("zip", "ZIP", "text", {{"pattern", "^(\\d{5}$"}})},
       "validation pattern for \"ZIP\" is not a valid regular expression"},
  };
  const json before = Record("tenant-a", "Tenant", "tenant-a");
  for (const auto& c : refused) {
    const std::string error = FirstError(Save(alice_, {{"intakeFieldsJson", Questions(c.fields)}}));
    EXPECT_NE(error.find(c.error), std::string::npos) << json(c.fields).dump() << ": " << error;
  }
  // None of the refused forms may have replaced the one stored before.
  EXPECT_EQ(Record("tenant-a", "Tenant", "tenant-a"), before);

  // The accepted form holds a pattern with its own error text, a select with options and a
  // checkbox that is switched off, so disabled questions can be stored too.
  const json form = Questions(
      {Question("zip", "ZIP", "text",
                {{"pattern", "^\\d{5}(-\\d{4})?$"}, {"patternError", "5 digits"}}),
       Question("format", "Format", "select", {{"options", {"pdf", "paper"}}}),
       Question("agree", "I agree", "checkbox", {{"required", true}, {"enabled", false}})});
  ASSERT_FALSE(Save(alice_, {{"intakeFieldsJson", form}}).contains("errors"));
  // Both sides are parsed before comparing, so spacing or key order in the stored text does not
  // matter.
  EXPECT_EQ(
      json::parse(Record("tenant-a", "Tenant", "tenant-a")["intakeFieldsJson"].get<std::string>()),
      json::parse(form.get<std::string>()));
}

// Covers the texts, logo and colours an agency can choose, with refusals first, then a full valid
// look and its removal.
TEST_F(AdminPolicyTest, LetterheadAndPortalLookStayWithinTheirLimits) {
  // Starts from a valid logo reference and changes one entry, so that entry is the cause of the
  // refusal.
  const auto logo = [](json change) {
    json ref = {{"url", "https://cdn.example.org/seal.png"},
                {"key", "branding/seal.png"},
                {"contentType", "image/png"},
                {"size", 2048}};
    ref.update(change);
    return ref.dump();
  };
  // Adds the version, so a row lists just the branding field it is about.
  const auto portal = [](json fields) {
    fields["v"] = 1;
    return fields.dump();
  };
  struct Case {
    json input;
    const char* error;
  };
  // The letterhead texts are one character over their limits, and the logo of 6 MiB is 6291456
  // bytes against 5242880. The last two rows have well-formed colours that fail on contrast: white
  // button text on #ffffff has a ratio of 1:1, and #f0e68c is too pale for the page.
  const std::vector<Case> refused = {
      {{{"letterheadJson", json{{"agencyName", std::string(201, 'x')}}.dump()}},
       "agency name must be 200 characters or fewer"},
      {{{"letterheadJson", json{{"address", std::string(1001, 'x')}}.dump()}},
       "address must be 1000 characters or fewer"},
      {{{"letterheadJson", json{{"footer", std::string(301, 'x')}}.dump()}},
       "footer must be 300 characters or fewer"},
      {{{"letterheadLogoJson", logo({{"contentType", "image/bmp"}})}},
       "unsupported image type (PNG, JPEG, WebP, GIF, or SVG only)"},
      {{{"letterheadLogoJson", logo({{"size", 6 * 1024 * 1024}})}},
       "image exceeds the 5 MiB limit"},
      {{{"letterheadLogoJson", logo({{"size", 0}})}}, "file is empty"},
      {{{"letterheadLogoJson", logo({{"url", "javascript:alert(1)"}})}},
       "must begin with http:// or https://"},
      {{{"portalBrandingJson", portal({{"brandColor", "red"}})}},
       "portal brandColor is not usable"},
      {{{"portalBrandingJson", portal({{"logoUrl", "file:///etc/passwd"}})}},
       "portal logoUrl is not usable"},
      {{{"portalBrandingJson", portal({{"contactPhone", "555"}})}}, "portal contactPhone"},
      {{{"portalBrandingJson", portal({{"contactEmail", "records at example.org"}})}},
       "portal contactEmail"},
      {{{"portalBrandingJson", portal({{"introText", std::string(4001, 'x')}})}},
       "portal introText must be 1–4000 characters"},
      {{{"portalBrandingJson", portal({{"onload", "x"}})}},
       "portal branding has no field \"onload\""},
      {{{"portalBrandingJson", portal({{"brandColor", "#ffffff"}})}},
       "Portal palette fails accessibility (WCAG AA): Brand color is too light for white button "
       "text"},
      {{{"portalBrandingJson", portal({{"accentColor", "#f0e68c"}})}},
       "Accent color is too light against the page"},
  };
  const json before = Record("tenant-a", "Tenant", "tenant-a");
  for (const auto& c : refused) {
    const std::string error = FirstError(Save(alice_, c.input));
    EXPECT_NE(error.find(c.error), std::string::npos) << c.input.dump() << ": " << error;
  }
  // One comparison after the loop is enough, since a change made by any row would still be there.
  EXPECT_EQ(Record("tenant-a", "Tenant", "tenant-a"), before);

  // Sends letterhead, logo and portal look together. The phone number shows that brackets, dashes
  // and an extension are accepted, while the bare "555" above is not.
  const json look = {
      {"letterheadJson",
       json{{"agencyName", "Village of Millbrook"}, {"address", "1 Main St"}, {"footer", ""}}
           .dump()},
      {"letterheadLogoJson", logo(json::object())},
      {"portalBrandingJson", portal({{"agencyName", "Village of Millbrook"},
                                     {"brandColor", "#123456"},
                                     {"contactPhone", "(518) 555-0199 ext. 4"},
                                     {"contactEmail", "records@example.org"},
                                     {"headerImageUrl", "https://cdn.example.org/hall.jpg"}})},
  };
  ASSERT_FALSE(Save(alice_, look).contains("errors"));
  // Null must get past the checks that refuse malformed text, because it is how an agency removes
  // its look.
  ASSERT_FALSE(Save(alice_, {{"letterheadJson", nullptr},
                             {"letterheadLogoJson", nullptr},
                             {"portalBrandingJson", nullptr}})
                   .contains("errors"))
      << "clearing the look stores null";
}

}  // namespace
}  // namespace tavrimo::testing
