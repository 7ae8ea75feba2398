// A member's own notification settings, the test reminder and the personal deadline calendar
// feed (written as iCalendar, read back here with libical).
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "app/calendar_feed_route.h"
#include "desk_services_fixture.h"
#include "ops/notifications/calendar_feed_serve.h"
#include "ops/notifications/quiet_hours.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Only the id is required, so a test can send some of the settings and leave the rest out of the
// variables.
constexpr const char* kUpdatePrefs =
    "mutation ($id: ID!, $e: Boolean, $d: Boolean, $m: Boolean, $s: String, $u: String, $z: "
    "String) { updateMyNotificationPrefs(membershipId: $id, emailNotifications: $e, "
    "desktopNotifications: $d, morningDigest: $m, quietHoursStart: $s, quietHoursEnd: $u, "
    "quietHoursTz: $z) }";
// The field answers with a string that itself holds JSON, so callers parse it a second time
// through FeedReply.
constexpr const char* kFeed = "mutation ($op: String!) { setCalendarFeed(op: $op) }";

/// The events of an iCalendar text, as libical reads them: uid → (start date, summary).
std::map<std::string, std::pair<std::string, std::string>> ParsedEvents(const std::string& text) {
  std::map<std::string, std::pair<std::string, std::string>> out;
  icalcomponent* calendar = icalparser_parse_string(text.c_str());
  // An ASSERT cannot be used in a function that returns a value, so a failed parse is recorded
  // here and an empty map returned.
  EXPECT_NE(calendar, nullptr);
  if (calendar == nullptr) return out;
  EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
  // libical can accept a text with bad lines and attach the errors to the component, so a non-null
  // result alone does not prove the text well formed.
  EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
       event != nullptr;
       event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // Deadlines must be whole-day events: a start with a time of day could fall on another date in
    // another time zone.
    EXPECT_TRUE(start.is_date);
    // Ten characters such as 2026-12-08 plus the terminating zero.
    char date[11];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", start.year, start.month, start.day);
    // Copies the texts into strings, because libical's pointers die with the calendar freed below.
    // Events sharing a uid would collapse into one entry.
    out[icalcomponent_get_uid(event)] = {date, icalcomponent_get_summary(event)};
  }
  icalcomponent_free(calendar);
  return out;
}

// Seeds two agencies on top of the shared desk fixture: alice and carol in tenant-a, bob in
// tenant-b, and requests whose dates reach a member's feed by different routes. The tests change
// settings through GraphQL and read the result back from the store or the feed.
class NotificationSettingsTest : public DeskServicesFixture {
 protected:
  void SetUp() override {
    // Must run first, since the seeding below already uses the inherited store_.
    DeskServicesFixture::SetUp();
    // The return type is spelled out because the branches return either an error or a Create
    // result. The first failed insert ends the seeding, and its message is reported after the
    // lambda.
    auto made = store_->With([&](store::ModelStore& models) -> Result<json> {
      const auto& member = *models.schema().FindModel("Membership");
      for (const json& m : {json{{"id", "m-alice"},
                                 {"tenantId", "tenant-a"},
                                 {"userId", "alice"},
                                 {"email", "alice@town.test"},
                                 {"roles", {"tenant-admin", "rao"}},
                                 {"status", "active"}},
                            json{{"id", "m-carol"},
                                 {"tenantId", "tenant-a"},
                                 {"userId", "carol"},
                                 {"email", "carol@town.test"},
                                 {"roles", {"dept-responder"}},
                                 {"deptScope", {"d-parks"}},
                                 {"status", "active"}}}) {
        if (auto r = models.Create(member, "tenant-a", m); !r) return r.error();
      }
      if (auto r = models.Create(member, "tenant-b",
                                 {{"id", "m-bob"},
                                  {"tenantId", "tenant-b"},
                                  {"userId", "bob"},
                                  {"email", "bob@village.test"},
                                  {"roles", {"tenant-admin", "rao"}}});
          !r) {
        return r.error();
      }
      const auto& request = *models.schema().FindModel("Request");
      // r-mine has alice as its officer and two due dates. r-appealed is closed but has an open
      // appeal cycle. r-other belongs to dana and reaches carol only through the work order below.
      const json requests[] = {
          {{"id", "r-mine"},
           {"tenantId", "tenant-a"},
           {"displayId", "REQ-2026-0001"},
           {"requesterName", "Pat Requester"},
           {"requesterEmail", "pat@example.test"},
           {"status", "routed"},
           {"assignedRao", "alice"},
           {"initialResponseDue", "2026-12-08"},
           {"substantiveResponseDue", "2027-01-15"}},
          {{"id", "r-appealed"},
           {"tenantId", "tenant-a"},
           {"displayId", "REQ-2026-0002"},
           {"requesterName", "Lee"},
           {"status", "closed"},
           {"assignedRao", "alice"},
           {"initialResponseDue", "2026-11-01"},
           {"clockStateJson", json({{"clockState", "satisfied"},
                                    {"appealCycles",
                                     {{{"receivedDate", "2026-12-01"},
                                       {"determinationDue", {{"date", "2026-12-15"}}},
                                       {"open", true}}}}})
                                  .dump()}},
          {{"id", "r-other"},
           {"tenantId", "tenant-a"},
           {"displayId", "REQ-2026-0003"},
           {"requesterName", "Sam"},
           {"status", "routed"},
           {"assignedRao", "dana"},
           {"initialResponseDue", "2026-12-09"}},
      };
      for (const auto& r : requests) {
        if (auto c = models.Create(request, "tenant-a", r); !c) return c.error();
      }
      // Ties r-other to d-parks, the department in carol's scope. Without this work order her feed
      // would have no event to check.
      if (auto w = models.Create(*models.schema().FindModel("WorkOrder"), "tenant-a",
                                 {{"id", "w-parks"},
                                  {"tenantId", "tenant-a"},
                                  {"requestId", "r-other"},
                                  {"deptId", "d-parks"},
                                  {"status", "routed"}});
          !w) {
        return w.error();
      }
      // Another agency's request that names the same sign-in as its officer.
      return models.Create(request, "tenant-b",
                           {{"id", "r-elsewhere"},
                            {"tenantId", "tenant-b"},
                            {"displayId", "REQ-2026-0001"},
                            {"requesterName", "Kim"},
                            {"status", "routed"},
                            {"assignedRao", "alice"},
                            {"initialResponseDue", "2026-12-10"}});
    });
    ASSERT_TRUE(made.ok()) << made.error().message;
    // The call context has to match the stored membership m-carol in tenant, user, role and
    // department.
    carol_.tenant_id = "tenant-a";
    carol_.user_id = "carol";
    carol_.roles = {"dept-responder"};
    carol_.dept_scope = {"d-parks"};
  }

  // Reads the stored record past the GraphQL layer, so a test sees what was saved and not what the
  // mutation answered. A missing record fails the test and comes back as null JSON.
  json Membership(const std::string& tenant, const std::string& id) {
    auto got = store_->With([&](store::ModelStore& models) {
      return models.Get(*models.schema().FindModel("Membership"), tenant, id);
    });
    EXPECT_TRUE(got.ok() && got->has_value());
    return got.ok() && got->has_value() ? **got : json();
  }

  json FeedReply(const ops::CallContext& caller, const std::string& op) {
    return json::parse(Ok(caller, kFeed, "setCalendarFeed", {{"op", op}}).get<std::string>());
  }

  // Takes what lies between the prefix and the four characters of ".ics". For
  // "/calendar/feed/abc.ics" the prefix is 15 long, so 22 - 15 - 4 leaves the 3 characters "abc".
  // The url must contain the prefix.
  static std::string SecretOf(const std::string& url) {
    const std::string prefix = "/calendar/feed/";
    const auto at = url.find(prefix);
    return url.substr(at + prefix.size(), url.size() - at - prefix.size() - 4);
  }

  // An address that does not answer is a success holding no feed, so tests check has_value(). A
  // real error fails the test here and also yields nullopt.
  std::optional<std::string> Feed(const std::string& secret) {
    auto feed = ops::ServeCalendarFeed(*store_, secret, 1796000000);
    EXPECT_TRUE(feed.ok()) << feed.error().message;
    return feed.ok() ? *feed : std::nullopt;
  }

  ops::CallContext carol_;
};

TEST_F(NotificationSettingsTest, SavesTheMembersOwnSwitchesAndQuietHours) {
  // The desktop switch is left out of the variables. The window starts later than it ends, so
  // saving must accept a span over midnight.
  Ok(alice_, kUpdatePrefs, "updateMyNotificationPrefs",
     {{"id", "m-alice"},
      {"e", false},
      {"m", true},
      {"s", "21:00"},
      {"u", "07:00"},
      {"z", "America/Chicago"}});
  json stored = Membership("tenant-a", "m-alice");
  EXPECT_EQ(stored["emailNotifications"], false);
  EXPECT_EQ(stored["morningDigest"], true);
  EXPECT_EQ(stored["quietHoursStart"], "21:00");
  EXPECT_EQ(stored["quietHoursEnd"], "07:00");
  EXPECT_EQ(stored["quietHoursTz"], "America/Chicago");
  // Turning quiet hours off stores three empty texts; the switches stay as they were.
  Ok(alice_, kUpdatePrefs, "updateMyNotificationPrefs",
     {{"id", "m-alice"}, {"s", ""}, {"u", ""}, {"z", ""}});
  // Membership returns a copy, so the record has to be read again after the second mutation.
  stored = Membership("tenant-a", "m-alice");
  // Turned off is stored as an empty text, unlike a membership that never had quiet hours, whose
  // field reads as null or is absent.
  EXPECT_EQ(stored["quietHoursStart"], "");
  EXPECT_EQ(stored["quietHoursTz"], "");
  // The second call did not send this switch, so the false from the first call must survive: an
  // omitted variable is not written as null.
  EXPECT_EQ(stored["emailNotifications"], false);
}

TEST_F(NotificationSettingsTest, RefusesQuietHoursThatCannotWork) {
  struct Case {
    const char* start;
    const char* end;
    const char* zone;
    const char* error;
  };
  // Each row breaks one thing: a missing leading zero, an hour past 23, an empty end, equal times,
  // no zone, an unknown zone.
  const Case cases[] = {
      {"9:00", "07:00", "UTC", "Enter both quiet-hours times as a 24-hour HH:MM"},
      {"24:00", "07:00", "UTC", "Enter both quiet-hours times"},
      {"21:00", "", "UTC", "Enter both quiet-hours times"},
      {"21:00", "21:00", "UTC", "can't be the same time"},
      {"21:00", "07:00", "", "Pick a time zone"},
      {"21:00", "07:00", "Mars/Olympus", "time zone isn't one we know"},
  };
  for (const auto& c : cases) {
    auto answer =
        Run(alice_, kUpdatePrefs, {{"id", "m-alice"}, {"s", c.start}, {"u", c.end}, {"z", c.zone}});
    // Matches part of the message, so a row needs only the words that tell its error from the
    // others.
    EXPECT_NE(FirstError(answer).find(c.error), std::string::npos)
        << c.start << " " << c.end << " " << c.zone << ": " << answer.dump();
  }
  // After six refusals nothing may have been stored. The default makes an absent field and a null
  // one look alike.
  EXPECT_TRUE(Membership("tenant-a", "m-alice").value("quietHoursStart", json(nullptr)).is_null());
  // GraphQL does not turn a number into a String input, so 2100 is an error whatever the
  // quiet-hours rules say.
  auto wrong_type = Run(alice_, kUpdatePrefs, {{"id", "m-alice"}, {"s", 2100}});
  EXPECT_TRUE(wrong_type.contains("errors"));
}

TEST_F(NotificationSettingsTest, NobodyChangesAnotherMembersSettings) {
  // A colleague's membership, and another agency's.
  for (const char* id : {"m-carol", "m-bob"}) {
    // Alice's membership carries tenant-admin, yet that gives her no say over a colleague's
    // settings in her own agency.
    auto answer = Run(alice_, kUpdatePrefs, {{"id", id}, {"e", false}});
    EXPECT_TRUE(answer.contains("errors")) << id;
  }
  EXPECT_TRUE(
      Membership("tenant-a", "m-carol").value("emailNotifications", json(nullptr)).is_null());
  // An error answer alone would not rule out a write, so both records are read back.
  EXPECT_TRUE(Membership("tenant-b", "m-bob").value("emailNotifications", json(nullptr)).is_null());
}

TEST_F(NotificationSettingsTest, QuietHoursSpanningMidnightHoldTheNight) {
  // The start is later than the end, so the window runs from 21:00 through midnight to 07:00.
  const ops::QuietHours night{"21:00", "07:00", "America/New_York"};
  // Takes UTC offsets from the base instant. New York is five hours behind in December, so at(2,
  // 0) is 21:00 there.
  const auto at = [](int hour_utc, int minute) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1796083200)) +
           std::chrono::hours(hour_utc) + std::chrono::minutes(minute);
  };
  // 1796083200 is 2026-12-01 00:00 UTC = 19:00 on 11-30 in New York.
  EXPECT_FALSE(ops::InQuietHours(night, at(1, 59)));  // 20:59
  // The start minute is inside the window.
  EXPECT_TRUE(ops::InQuietHours(night, at(2, 0)));    // 21:00
  EXPECT_TRUE(ops::InQuietHours(night, at(11, 59)));  // 06:59
  // The end minute is already outside, so reminders may go out again at exactly 07:00.
  EXPECT_FALSE(ops::InQuietHours(night, at(12, 0)));  // 07:00
  // 03:00 UTC is 22:00 in New York, inside the window above, but three empty texts mean there are
  // no quiet hours.
  EXPECT_FALSE(ops::InQuietHours({"", "", ""}, at(3, 0)));
}

TEST_F(NotificationSettingsTest, TheTestReminderGoesToTheCallersOwnAddress) {
  EXPECT_EQ(Ok(carol_, "mutation { sendTestReminder }", "sendTestReminder"), true);
  // Must be fatal, because the next lines index the first letter.
  ASSERT_EQ(letters_.delivered.size(), 1u);
  // The mutation takes no arguments, so a caller cannot name another recipient. This is the email
  // seeded in m-carol.
  EXPECT_EQ(letters_.delivered[0].to_email, "carol@town.test");
  EXPECT_EQ(letters_.delivered[0].from_name, "tenant-a");

  // Makes the next delivery report a failure, which has to reach the caller as a GraphQL error and
  // not as a plain false.
  letters_.outcome = {"failed", "relay refused"};
  auto failed = Run(carol_, "mutation { sendTestReminder }");
  EXPECT_NE(FirstError(failed).find("Could not send the test reminder"), std::string::npos)
      << failed.dump();
}

TEST_F(NotificationSettingsTest, TheFeedListsTheMembersOwnDatesAndParses) {
  EXPECT_EQ(FeedReply(alice_, "status"), json({{"enabled", false}}));
  // "rotate" creates the address, and its reply carries the url; the status reply below has only
  // the enabled flag.
  const json issued = FeedReply(alice_, "rotate");
  ASSERT_EQ(issued["enabled"], true);
  const std::string url = issued["url"];
  const std::string secret = SecretOf(url);
  ASSERT_FALSE(secret.empty()) << url;
  EXPECT_EQ(FeedReply(alice_, "status"), json({{"enabled", true}}));  // never shown again

  const auto feed = Feed(secret);
  ASSERT_TRUE(feed.has_value());
  const auto events = ParsedEvents(*feed);
  using Event = std::pair<std::string, std::string>;
  // Ids are built from the request id and the kind of deadline, and an appeal adds its received
  // date. The closed request's own first-reply date of 2026-11-01 gives no event, only its open
  // appeal does. r-other is missing because alice is not its officer.
  const std::map<std::string, Event> want = {
      {"r-mine-first-reply@tavrimo", {"2026-12-08", "REQ-2026-0001 — first reply due"}},
      {"r-mine-final-response@tavrimo", {"2027-01-15", "REQ-2026-0001 — final response due"}},
      {"r-appealed-appeal-2026-12-01@tavrimo",
       {"2026-12-15", "REQ-2026-0002 — appeal determination due"}},
  };
  // Comparing the whole map also catches an extra event.
  EXPECT_EQ(events, want);
  // Nothing about the requester, nothing of the other agency.
  for (const char* absent : {"Pat", "pat@example.test", "Kim", "r-elsewhere", "2026-12-10"}) {
    EXPECT_EQ(feed->find(absent), std::string::npos) << absent;
  }

  // A moved date keeps its event id.
  auto moved = store_->With([&](store::ModelStore& models) {
    return models.Update(*models.schema().FindModel("Request"), "tenant-a",
                         {{"id", "r-mine"}, {"substantiveResponseDue", "2027-02-01"}});
  });
  ASSERT_TRUE(moved.ok());
  // With the same uid, a calendar program can move the event it already has instead of adding a
  // second one.
  EXPECT_EQ(ParsedEvents(*Feed(secret))["r-mine-final-response@tavrimo"].first, "2027-02-01");
}

TEST_F(NotificationSettingsTest, AReplacedOrTurnedOffAddressStopsAnsweringAtOnce) {
  const std::string first = SecretOf(FeedReply(alice_, "rotate")["url"]);
  // The second rotation replaces the first address, and the old one stops answering without a
  // separate "disable".
  const std::string second = SecretOf(FeedReply(alice_, "rotate")["url"]);
  EXPECT_NE(first, second);
  EXPECT_FALSE(Feed(first).has_value());
  EXPECT_TRUE(Feed(second).has_value());
  // Only the hash is stored.
  auto rows = store_->Read([](store::ModelStore& models) {
    return models.db().Query("SELECT token_hash FROM calendar_feeds");
  });
  ASSERT_TRUE(rows.ok());
  // Two rotations leave one row, so replacing an address does not keep the old hash around.
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(std::get<std::string>((*rows)[0][0]).find(second), std::string::npos);

  EXPECT_EQ(FeedReply(alice_, "disable"), json({{"enabled", false}}));
  EXPECT_FALSE(Feed(second).has_value());
  EXPECT_EQ(FeedReply(alice_, "status"), json({{"enabled", false}}));
  // The op is a plain String in the query, so the unknown value passes the type check and has to
  // be refused by the mutation itself.
  EXPECT_TRUE(Run(alice_, kFeed, {{"op", "show"}}).contains("errors"));
}

TEST_F(NotificationSettingsTest, TheFeedAddressAnswersOverHttpAndRefusesEverythingElse) {
  const std::string secret = SecretOf(FeedReply(carol_, "rotate")["url"]);
  // The handler is called as a function, so no socket or server is needed.
  const auto handler = app::MakeCalendarFeedHandler(*store_);
  const auto get = [&](const std::string& target,
                       http::beast_http::verb verb = http::beast_http::verb::get) {
    // 11 is how Beast writes HTTP/1.1.
    http::Request request{verb, target, 11};
    return handler(request, {});
  };
  auto ok = get("/calendar/feed/" + secret + ".ics");
  EXPECT_EQ(ok.result_int(), 200);
  EXPECT_EQ(ok[http::beast_http::field::content_type], "text/calendar; charset=utf-8");
  // The address itself is the key to a member's dates, so no cache may keep the answer.
  EXPECT_EQ(ok[http::beast_http::field::cache_control], "private, no-store");
  // Carol's department works on r-other: its first reply is her deadline too.
  const auto events = ParsedEvents(ok.body());
  // Must be fatal, because the next line reads the first event. r-other has no final response
  // date, hence a single event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.begin()->first, "r-other-first-reply@tavrimo");
  // The wrong forms are a missing extension, an altered secret, a path with dots, an overlong
  // secret and an empty one. All answer 404, so the reply does not tell a malformed address from
  // an unknown one.
  for (const std::string& target :
       {"/calendar/feed/" + secret, "/calendar/feed/" + secret + "x.ics",
        "/calendar/feed/../" + secret + ".ics", "/calendar/feed/" + std::string(5000, 'a') + ".ics",
        std::string("/calendar/feed/.ics")}) {
    // The cut keeps the 5000-character target out of the failure message.
    EXPECT_EQ(get(target).result_int(), 404) << target.substr(0, 60);
  }
  // A valid address with the wrong method answers 405, not 404.
  EXPECT_EQ(get("/calendar/feed/" + secret + ".ics", http::beast_http::verb::post).result_int(),
            405);
}

}  // namespace
}  // namespace tavrimo::testing
