// A change of the business calendar recomputes the deadlines of the agency's open requests on
// the server, after a preview that lists them.
#include <gtest/gtest.h>

#include <map>

#include "admin_fixture.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Sends its changes through the GraphQL mutations, so the tests cover the server's checks as well
// as the recomputing, and reads the stored records to see the effect.
class AdminCalendarTest : public AdminFixture {
 protected:
  // Returns the id of the new request. The status goes out with the mutation but doesn't decide
  // the stored one, which is why the first test closes a request through the store.
  std::string Submit(const ops::CallContext& caller, const std::string& name,
                     const std::string& status, const std::string& arrival) {
    return Ok(caller,
              "mutation ($n: String!, $s: String, $a: AWSDateTime) { submitRequest(requesterName: "
              "$n, status: $s, arrivalAt: $a) { id } }",
              "submitRequest", {{"n", name}, {"s", status}, {"a", arrival}})["id"];
  }

  // Only the settings under test need to be in vars. An empty object is refused as nothing to
  // change, while an empty closure list is a real change that clears the days. The whole answer is
  // returned so that callers can check its errors too.
  json Change(const ops::CallContext& caller, const json& vars) {
    return Run(caller,
               "mutation ($c: [String], $o: String, $x: String, $z: String, $p: Boolean) { "
               "updateBusinessCalendar(closureDays: $c, businessHoursOpen: $o, businessHoursClose: "
               "$x, timezone: $z, preview: $p) }",
               vars);
  }
};

// Takes one closure day through preview, apply and removal with four requests in the store. Only
// the open one may move; the others are shielded by their status, their dates or their agency.
TEST_F(AdminCalendarTest, AClosureDayMovesOpenDeadlinesAfterThePreviewListedThem) {
  // Arrived Monday 2026-12-14: five business days later is Monday 2026-12-21.
  const std::string open = Submit(alice_, "Ada", "intake", "2026-12-14T10:00:00-05:00");
  const std::string closed = Submit(alice_, "Ben", "intake", "2026-12-14T10:00:00-05:00");
  // Intake always starts a request in `intake`; close this one directly in the store.
  ASSERT_TRUE(store_
                  ->With([&](store::ModelStore& models) {
                    return models.Update(*models.schema().FindModel("Request"), "tenant-a",
                                         {{"id", closed}, {"status", "closed"}});
                  })
                  .ok());
  // Arrives in February 2027, after the closure day, so its count of business days doesn't cross
  // it.
  const std::string late = Submit(alice_, "Cy", "routed", "2027-02-01T10:00:00-05:00");
  // Same arrival as the open request but in the other agency, whose calendar isn't changed.
  const std::string foreign = Submit(bob_, "Dee", "intake", "2026-12-14T10:00:00-05:00");
  // Whole records are kept, so the comparisons below notice a change in any field and not just in
  // the due date.
  const json before = Record("tenant-a", "Request", open);
  const json closed_before = Record("tenant-a", "Request", closed);
  const json late_before = Record("tenant-a", "Request", late);
  const json foreign_before = Record("tenant-b", "Request", foreign);
  ASSERT_EQ(before["initialResponseDue"], "2026-12-21");

  // From Monday the 14th the five days are 15, 16, 17, 18 and 21. With the 16th closed they are
  // 15, 17, 18, 21 and 22, so the due date moves from the 21st to the 22nd.
  const json preview = Change(alice_, {{"c", {"2026-12-16"}}, {"p", true}});
  ASSERT_FALSE(preview.contains("errors")) << preview.dump();
  const json listed = Reply(preview, "updateBusinessCalendar");
  ASSERT_EQ(listed["moved"].size(), 1u) << listed.dump();
  EXPECT_EQ(listed["moved"][0]["requestId"], open);
  EXPECT_EQ(listed["moved"][0]["before"]["initialResponseDue"], "2026-12-21");
  EXPECT_EQ(listed["moved"][0]["after"]["initialResponseDue"], "2026-12-22");
  EXPECT_EQ(Record("tenant-a", "Request", open), before) << "a preview changes nothing";
  EXPECT_TRUE(Record("tenant-a", "Tenant", "tenant-a")["closureDays"].is_null());

  const json applied = Change(alice_, {{"c", {"2026-12-16"}}});
  ASSERT_FALSE(applied.contains("errors")) << applied.dump();
  // Applying must report the same moves the preview promised.
  EXPECT_EQ(Reply(applied, "updateBusinessCalendar")["moved"], listed["moved"]);
  const json after = Record("tenant-a", "Request", open);
  EXPECT_EQ(after["initialResponseDue"], "2026-12-22");
  // The default of 0 covers a record that has no clockVersion yet. A step of exactly one means the
  // clock was saved once, and not by the preview as well.
  EXPECT_EQ(after["clockVersion"].get<int>(), before.value("clockVersion", 0) + 1);
  // The due date is stored twice, as a field and inside the serialized clock state, and both have
  // to move together.
  EXPECT_EQ(json::parse(after["clockStateJson"].get<std::string>())["initialResponseDue"]["date"],
            "2026-12-22");
  EXPECT_EQ(Record("tenant-a", "Request", closed), closed_before);
  EXPECT_EQ(Record("tenant-a", "Request", late), late_before);
  EXPECT_EQ(Record("tenant-b", "Request", foreign), foreign_before);
  EXPECT_EQ(Record("tenant-a", "Tenant", "tenant-a")["closureDays"], json({"2026-12-16"}));

  // One request moved, so one event is expected. A second one here, or a second calendar.changed
  // below, would mean the preview had been logged too.
  const auto moved = EventsOfType("clock.recomputed");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0]["requestId"], open);
  EXPECT_NE(moved[0]["payloadJson"].get<std::string>().find("closure day 2026-12-16 added"),
            std::string::npos);
  EXPECT_EQ(EventsOfType("calendar.changed").size(), 1u);

  // Taking the day out again moves the request back.
  ASSERT_FALSE(Change(alice_, {{"c", json::array()}}).contains("errors"));
  EXPECT_EQ(Record("tenant-a", "Request", open)["initialResponseDue"], "2026-12-21");
}

// Would fail if the recompute shared one result among requests with the same arrival time.
TEST_F(AdminCalendarTest, RequestsThatArrivedTogetherStillGetTheirOwnClocks) {
  // Same arrival (Monday 2026-12-14 10:00); the second was clarified and resubmitted on the
  // Tuesday, so its first answer is due five business days after that instead.
  const std::string arrival = "2026-12-14T10:00:00-05:00";
  const std::string plain = Submit(alice_, "Ada", "intake", arrival);
  // Same name and arrival as the first, so it must get an equal clock and still be listed as a
  // move of its own.
  const std::string twin = Submit(alice_, "Ada", "intake", arrival);
  const std::string resubmitted = Ok(
      alice_,
      "mutation ($a: AWSDateTime, $e: AWSJSON) { submitRequest(requesterName: \"Ben\", "
      "arrivalAt: $a, clockEventsJson: $e) { id } }",
      "submitRequest",
      {{"a", arrival}, {"e", R"([{"type":"clarified-resubmission","date":"2026-12-15"}])"}})["id"];
  // Counted from Tuesday the 15th, the days are 16, 17, 18, 21 and 22. Closing the 16th makes them
  // 17, 18, 21, 22 and 23, which gives the 23rd expected below.
  ASSERT_EQ(Record("tenant-a", "Request", resubmitted)["initialResponseDue"], "2026-12-22");

  const json listed =
      Reply(Change(alice_, {{"c", {"2026-12-16"}}, {"p", true}}), "updateBusinessCalendar");
  // Keyed by request id, so repeated entries would collapse and a size of 3 means three different
  // requests were listed.
  std::map<std::string, json> after;
  for (const auto& move : listed["moved"]) after[move["requestId"]] = move["after"];
  ASSERT_EQ(after.size(), 3u) << listed.dump();
  EXPECT_EQ(after[plain]["initialResponseDue"], "2026-12-22");
  EXPECT_EQ(after[twin], after[plain]);
  EXPECT_EQ(after[resubmitted]["initialResponseDue"], "2026-12-23");
  // All three arrived at the same moment, so this checks the order among ties.
  EXPECT_EQ(listed["moved"][0]["requestId"], plain) << "listed oldest first";
  EXPECT_TRUE(listed["unreadable"].empty());
}

TEST_F(AdminCalendarTest, BadCalendarsAndOtherRoutesAreRefused) {
  struct Case {
    ops::CallContext caller;
    json vars;
    // A fragment looked for in the first error message, so the wording around it is free to
    // change.
    const char* error;
  };
  // The first case puts a good date before a bad one, so the message has to name the bad entry.
  // 2025-02-30 has the right shape but is no real day. The last case sends a valid date, which
  // leaves the role as the reason for refusal.
  const std::vector<Case> cases = {
      {alice_, {{"c", {"2025-12-26", "12/26/2025"}}}, "got \"12/26/2025\""},
      {alice_, {{"c", {"2025-02-30"}}}, "YYYY-MM-DD"},
      {alice_, {{"o", "25:00"}}, "business hours must be blank or HH:MM"},
      {alice_, {{"z", "Mars/Olympus"}}, "\"Mars/Olympus\" is not a recognized time zone"},
      {alice_, json::object(), "nothing to change"},
      {Member("tenant-a", "ro", {"rao"}), {{"c", {"2026-12-16"}}}, "Not Authorized"},
  };
  for (const auto& c : cases) {
    const std::string error = FirstError(Change(c.caller, c.vars));
    EXPECT_NE(error.find(c.error), std::string::npos) << c.vars.dump() << ": " << error;
  }
  // Calendar, hold and consent fields have mutations of their own that recompute deadlines or
  // record events; a plain tenant update would go around both.
  const std::string plain = "mutation ($i: UpdateTenantInput!) { updateTenant(input: $i) { id } }";
  for (const json& input :
       {json{{"id", "tenant-a"}, {"closureDays", {"2026-12-16"}}},
        json{{"id", "tenant-a"}, {"timezone", "America/Chicago"}},
        json{{"id", "tenant-a"}, {"legalHold", true}},
        json{{"id", "tenant-a"}, {"viewAsConsentJson", "{\"granted\":true}"}}}) {
    EXPECT_FALSE(FirstError(Run(alice_, plain, {{"i", input}})).empty()) << input.dump();
  }
  // Without this check, the loop above would also pass if updateTenant failed for every input.
  EXPECT_FALSE(
      Run(alice_, plain, {{"i", {{"id", "tenant-a"}, {"requireMfa", true}}}}).contains("errors"))
      << "other settings still save through the tenant record";
  // The refused calls stored nothing, not even the valid date from the mixed list.
  EXPECT_TRUE(Record("tenant-a", "Tenant", "tenant-a")["closureDays"].is_null());
}

TEST_F(AdminCalendarTest, DepartmentsHoldsAndSupportAccessAreRecorded) {
  const std::string add =
      "mutation ($n: String!, $s: String!) { submitDepartment(name: $n, slug: $s) }";
  ASSERT_FALSE(Run(alice_, add, {{"n", "Public Works"}, {"s", "public-works"}}).contains("errors"));
  // The name differs by its exclamation mark, so the clash has to come from the slug.
  EXPECT_NE(FirstError(Run(alice_, add, {{"n", "Public Works!"}, {"s", "public-works"}}))
                .find("already uses"),
            std::string::npos);
  EXPECT_FALSE(Run(bob_, add, {{"n", "Public Works"}, {"s", "public-works"}}).contains("errors"))
      << "another agency's keywords are its own";
  for (const char* slug : {"", "Public Works", "-x", "a--b", "ümlaut"})
    EXPECT_FALSE(FirstError(Run(alice_, add, {{"n", "X"}, {"s", slug}})).empty()) << slug;
  // The duplicate and the malformed slugs must leave no event behind.
  EXPECT_EQ(EventsOfType("department.created").size(), 1u);

  ASSERT_FALSE(Run(alice_, "mutation { setTenantLegalHold(hold: true) }").contains("errors"));
  EXPECT_EQ(Record("tenant-a", "Tenant", "tenant-a")["legalHold"], true);
  EXPECT_TRUE(Record("tenant-b", "Tenant", "tenant-b")["legalHold"].is_null());
  EXPECT_EQ(EventsOfType("hold.placed").size(), 1u);

  const std::string grant =
      "mutation ($g: Boolean!, $m: Int, $t: String) { grantViewAsConsent(granted: $g, "
      "durationMinutes: $m, ticketRef: $t) }";
  const json granted = Run(alice_, grant, {{"g", true}, {"m", 240}, {"t", "T-1"}});
  ASSERT_FALSE(granted.contains("errors")) << granted.dump();
  const json consent = Reply(granted, "grantViewAsConsent");
  EXPECT_EQ(consent["granted"], true);
  EXPECT_EQ(consent["grantedBy"], "user:alice");
  EXPECT_EQ(consent["ticketRef"], "T-1");
  // Compared as text, which orders correctly as long as both are ISO timestamps in the same format
  // and zone.
  EXPECT_GT(consent["expiresAt"].get<std::string>(), store::NowIso());
  // 240 minutes was accepted above, so these two show that the duration has a lower and an upper
  // bound.
  for (const json& bad : {json{{"g", true}, {"m", 0}}, json{{"g", true}, {"m", 100000}}})
    EXPECT_FALSE(FirstError(Run(alice_, grant, bad)).empty()) << bad.dump();
  EXPECT_NE(FirstError(Run(Member("tenant-a", "ro", {"rao"}), grant, {{"g", true}}))
                .find("Not Authorized"),
            std::string::npos);
  ASSERT_FALSE(Run(alice_, grant, {{"g", false}}).contains("errors"));
  // Revoking keeps a consent entry with granted set to false instead of clearing the field.
  EXPECT_EQ(json::parse(Record("tenant-a", "Tenant", "tenant-a")["viewAsConsentJson"]
                            .get<std::string>())["granted"],
            false);
  // Five calls were made but only one grant and one revocation succeeded, so the refused ones must
  // not appear as events.
  EXPECT_EQ(EventsOfType("support-access.granted").size(), 1u);
  EXPECT_EQ(EventsOfType("support-access.revoked").size(), 1u);
}

}  // namespace
}  // namespace tavrimo::testing
