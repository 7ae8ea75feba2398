/*
 * Fills a store with one demonstration agency and then gives it sign-in accounts. SeedDemo settles
 * the password and opens the store; SeedRecords writes the tenant, departments, requesters,
 * requests and an announcement in one transaction; the accounts follow through the user pool, and
 * a text listing them is returned. The tenant has to come first, because Seeder builds its
 * business calendar from the stored tenant record. Variety among the requests comes from
 * arithmetic on the loop index, so changing a table's length or a multiplier reshuffles which
 * request gets which status, requester and dates.
 */
#include "app/seed_demo.h"

#include <array>
#include <chrono>
#include <sstream>

#include "auth/password_policy.h"
#include "auth/user_pool.h"
#include "clock/request_clock.h"
#include "clock/statutory_clock.h"
#include "clock/time_zone.h"
#include "mail/outbox.h"
#include "ops/requests/display_numbers.h"
#include "store/directory_store.h"
#include "store/ids.h"
#include "store/store.h"

namespace tavrimo::app {
namespace {

using json = nlohmann::json;
using std::chrono::days;
using std::chrono::sys_days;

constexpr const char* kTenantId = "tenant-millbrook";

// Day numbers count from 1970-01-01, which is 0; 1970-01-31 is 30.
clock::DayNumber DayOf(sys_days day) { return day.time_since_epoch().count(); }

constexpr const char* kTimeZone = "America/New_York";

/// The UTC instant ("…T…Z") of a local date and time in the demo agency's zone (checked to be
/// known before seeding starts; the minutes are always in range).
std::string LocalInstant(clock::DayNumber day, int minutes) {
  return *clock::LocalToInstant(day, minutes, kTimeZone);
}

// The label appears only in the printed list. A null dept means the member gets an empty
// department scope.
struct Member {
  const char* email;
  const char* name;
  const char* role;
  const char* label;
  const char* dept;
};

// Department ids here must match kDepartments. The records officer's and clerk's addresses are
// repeated as literals in Seeder::Requests, as actors and assignee, so a rename has to be made in
// both places.
constexpr std::array<Member, 9> kMembers = {{
    {"admin@millbrook.example", "Alex Admin", "tenant-admin", "Administrator", nullptr},
    {"rao@millbrook.example", "Rosa Ortega", "rao", "Records Access Officer", nullptr},
    {"clerk@millbrook.example", "Ian Clerk", "intake-clerk", "Intake Clerk", nullptr},
    {"police@millbrook.example", "Pat Police", "dept-responder", "Department Responder",
     "dept-police"},
    {"works@millbrook.example", "Wes Works", "dept-responder", "Department Responder",
     "dept-works"},
    {"reviewer@millbrook.example", "Rae Reviewer", "reviewer", "Reviewer", nullptr},
    {"appeals@millbrook.example", "Abe Appeals", "appeals-officer", "Appeals Officer", nullptr},
    {"supervisor@millbrook.example", "Sue Supervisor", "supervisor", "Supervisor (read-only)",
     nullptr},
    {"auditor@millbrook.example", "Aud Auditor", "auditor", "Auditor (read-only)", nullptr},
}};

// SeedRecords cuts the first five characters off each id to make the slug, so an id needs the
// "dept-" prefix. The first entry receives no work orders.
constexpr std::array<std::array<const char*, 2>, 5> kDepartments = {
    {{"dept-clerk", "Town Clerk"},
     {"dept-police", "Police"},
     {"dept-works", "Public Works"},
     {"dept-finance", "Finance"},
     {"dept-planning", "Planning & Zoning"}}};

constexpr std::array<const char*, 8> kTopics = {
    "all police incident reports for Main Street from last month",
    "the contract and invoices for the 2025 road resurfacing project",
    "emails between the planning board and the developer of Riverside Commons",
    "building permits issued for 14 Elm Street since 2020",
    "the town's snow removal overtime records for January",
    "minutes and recordings of the zoning board meeting in March",
    "payroll records for the highway department",
    "911 call logs for the night of the warehouse fire"};

// The position fixes the stored id: entry 0 becomes demo-requester-1. Requests rebuilds that id
// with a literal 8, so a change in length must be made there too.
constexpr std::array<std::array<const char*, 3>, 8> kRequesters = {
    {{"jordan.lee@example.org", "Jordan Lee", "citizen"},
     {"news@millbrookgazette.example", "Millbrook Gazette", "media"},
     {"kim.patel@lawfirm.example", "Kim Patel", "attorney"},
     {"data@titlesearch.example", "Title Search Co", "commercial"},
     {"sam.rivera@example.net", "Sam Rivera", "citizen"},
     {"casey.nguyen@example.com", "Casey Nguyen", "citizen"},
     {"tips@valleyradio.example", "Valley Radio", "media"},
     {"morgan.blake@example.org", "Morgan Blake", "other"}}};

// The 42 requests cycle through these seven, which gives six requests for each status.
constexpr std::array<const char*, 7> kStatuses = {"intake", "routed",    "assembling", "responded",
                                                  "closed", "withdrawn", "deflected"};

// Writes the records that belong to the demo tenant, holding the tenant and its calendar so that
// due dates and event dates follow the same business days.
class Seeder {
 public:
  // The calendar reads tenant_ and not the parameter, which has been moved from by then.
  Seeder(store::ModelStore& models, json tenant)
      : models_(models),
        tenant_(std::move(tenant)),
        calendar_(clock::BusinessCalendar::FromTenant(tenant_)) {}

  // The model lookup is dereferenced unchecked, so the name must be one the schema defines.
  Result<json> Create(const char* model, const json& input) {
    return models_.Create(*models_.schema().FindModel(model), kTenantId, input);
  }

  Status Event(const std::string& type, const std::string& request_id, const std::string& at,
               const std::string& actor, const json& payload) {
    auto e = Create("Event", {{"tenantId", kTenantId},
                              {"type", type},
                              {"occurredAt", at},
                              {"actor", actor},
                              {"requestId", request_id},
                              {"payloadJson", payload.dump()}});
    return e ? Status::Ok() : Status(e.error());
  }

  /// The clock events a demo request in `status` has, as the desk would have recorded them.
  json DemoClockEvents(const std::string& status, clock::DayNumber deemed, int i) {
    json events = json::array();
    if (status == "intake") return events;
    // Even-numbered requests take this short path. Request 4 (closed) has a single grant four
    // business days after deemed receipt, while request 3 (responded) goes on to an acknowledgment
    // on day 3 and a grant on day 15.
    if ((status == "closed" || status == "responded") && i % 2 == 0) {
      // Answered within the first five business days: no acknowledgment needed.
      events.push_back(
          {{"type", "grant"}, {"date", clock::FormatDate(calendar_.AddBusinessDays(deemed, 4))}});
      return events;
    }
    const clock::DayNumber ack = calendar_.AddBusinessDays(deemed, 3);
    json acknowledgment = {{"type", "acknowledgment"}, {"date", clock::FormatDate(ack)}};
    // Every fourth acknowledgment states no approximate date, which the law treats as a denial.
    if (i % 4 != 3)
      acknowledgment["approximateDate"] = clock::FormatDate(calendar_.AddBusinessDays(ack, 15));
    // Routed, assembling and deflected requests end with this event alone, so their clocks show an
    // acknowledgment and no final answer.
    events.push_back(acknowledgment);
    if (status == "closed" || status == "responded") {
      events.push_back(
          {{"type", "grant"}, {"date", clock::FormatDate(calendar_.AddBusinessDays(deemed, 15))}});
    }
    if (status == "withdrawn")
      events.push_back({{"type", "withdrawal"},
                        {"date", clock::FormatDate(calendar_.AddBusinessDays(deemed, 4))}});
    return events;
  }

  // Builds each request in the order its data depends on: arrival, deemed receipt, clock events,
  // computed clock, then the record and what hangs from it. The first error ends the loop and is
  // returned, which keeps SeedRecords from committing.
  Status Requests(sys_days today) {
    const std::string rao = "user:rao@millbrook.example";
    for (int i = 0; i < 42; ++i) {
      const std::string status = kStatuses[static_cast<std::size_t>(i) % kStatuses.size()];
      // Since 3 and 8 share no factor, any eight consecutive requests use all eight requesters,
      // starting 0, 3, 6, 1.
      const auto& requester = kRequesters[static_cast<std::size_t>(i * 3) % kRequesters.size()];
      // Arrivals spread over the last ten weeks, mostly in office hours, some after closing.
      const clock::DayNumber arrival_day = DayOf(today) - (2 + (i * 37) % 70);
      // Every sixth request comes in at 17:40, past the tenant's 17:00 closing, to exercise deemed
      // receipt. The rest fall between 09:30 and 16:09, since 570 + 399 is 969 minutes. The day
      // offset above runs from 2 to 71; request 2 gives 2 + 74 % 70, so six days ago.
      const int arrival_minutes = i % 6 == 5 ? 17 * 60 + 40 : 9 * 60 + 30 + (i * 23) % 400;
      const std::string arrival_at = LocalInstant(arrival_day, arrival_minutes);
      const clock::Arrival arrival{arrival_day, arrival_minutes};
      // Later dates such as the status move, closing and fee steps count from this day and not
      // from the arrival; only the creation event uses the arrival instant.
      const clock::DayNumber deemed = clock::DeemedReceiptOf(calendar_, arrival).date;
      const json events = DemoClockEvents(status, deemed, i);
      // The same computation the server runs on every clock write.
      auto clock = clock::ComputeRequestClock(tenant_, arrival_at, events);
      if (!clock) return clock.error();
      const std::string id = "demo-request-" + std::to_string(1001 + i);
      // Taken from the local arrival day, so a request that arrived in December keeps that year in
      // its number when seeding runs in January.
      const std::string year = clock::FormatDate(arrival_day).substr(0, 4);
      // Numbered like every other request: the agency's one counter.
      auto n = ops::DrawRequestNumber(models_, std::string(kTenantId), year);
      if (!n) return n.error();
      const std::string display = ops::RequestDisplayId(year, *n);
      // The clock is stored as both its events and the state computed from them, and the version
      // equals the number of events: 0 for an intake request, 2 for request 3.
      json request = {
          {"id", id},
          {"tenantId", kTenantId},
          {"displayId", display},
          {"status", status},
          {"requesterName", requester[1]},
          {"requesterEmail", requester[0]},
          {"requesterType", requester[2]},
          {"requesterId", "demo-requester-" + std::to_string(1 + (i * 3) % 8)},
          {"channel", std::array<const char*, 5>{"email", "portal", "mail", "walk_in",
                                                 "phone"}[static_cast<std::size_t>(i) % 5]},
          {"sourceText", std::string("Under FOIL I request ") +
                             kTopics[static_cast<std::size_t>(i) % kTopics.size()] + "."},
          {"arrivalAt", arrival_at},
          {"clockEventsJson", events.dump()},
          {"clockStateJson", clock->state.dump()},
          {"clockVersion", static_cast<int>(events.size())},
          {"appealed", false},
          {"legalHold", false}};
      // Dates that do not apply are left out instead of stored as null. The due date lookup below
      // relies on this, because value() falls back only for an absent key and throws on a null
      // one.
      for (const auto& [field, date] : clock->dates.items()) {
        if (date.is_string()) request[field] = date;
      }
      if (i % 3 != 0) request["assignedRao"] = "rao@millbrook.example";
      // Sixteen business days puts the closing one day after the later of the two possible grants,
      // which falls on day 15.
      if (status == "closed" || status == "withdrawn" || status == "deflected") {
        request["closedAt"] = LocalInstant(calendar_.AddBusinessDays(deemed, 16), 11 * 60);
      }
      if (auto r = Create("Request", request); !r) return r.error();
      if (auto s = Event("request.created", id, arrival_at, "user:clerk@millbrook.example",
                         {{"displayId", display}});
          !s) {
        return s;
      }
      // Intake requests have not moved yet, so they get neither a move event nor work orders.
      if (status != "intake") {
        if (auto s = Event("request.status-moved", id,
                           LocalInstant(calendar_.AddBusinessDays(deemed, 1), 10 * 60), rao,
                           {{"from", "intake"}, {"to", status}});
            !s) {
          return s;
        }
        // Prefers the substantive due date and falls back to the initial one. The fallback
        // argument is evaluated either way, so initialResponseDue must be present on every request
        // that reaches this line.
        const std::string due = request.value("substantiveResponseDue",
                                              request["initialResponseDue"].get<std::string>());
        if (auto s = WorkOrders(id, i, status, *clock::ParseDate(due)); !s) return s;
      }
      // Nine requests carry a fee, with i / 5 stepping through the four states. Request 11 gets 11
      // / 5 = 2, "paid", for 15 copies at 25 cents, so 375 cents; the amount and the line item
      // must stay in step.
      if (i % 5 == 1) {
        const char* fee_status = std::array<const char*, 4>{
            "pending", "demanded", "paid", "waived"}[static_cast<std::size_t>(i / 5) % 4];
        json fee = {
            {"tenantId", kTenantId},
            {"requestId", id},
            {"amountCents", 25 * (i + 4)},
            {"status", fee_status},
            {"lineItemsJson",
             json::array({{{"kind", "paper_copies"}, {"quantity", i + 4}, {"unitCents", 25}}})
                 .dump()}};
        // A paid fee was demanded first, so it carries both dates: day 6 for the demand and day 9
        // for the payment.
        if (std::string(fee_status) == "demanded" || std::string(fee_status) == "paid") {
          fee["demandedAt"] = clock::FormatDate(calendar_.AddBusinessDays(deemed, 6));
        }
        if (std::string(fee_status) == "paid")
          fee["paidAt"] = clock::FormatDate(calendar_.AddBusinessDays(deemed, 9));
        if (auto f = Create("Fee", fee); !f) return f.error();
      }
    }
    return Status::Ok();
  }

  /// Work orders fall due three business days before the request's own due date.
  Status WorkOrders(const std::string& request_id, int i, const std::string& status,
                    clock::DayNumber request_due) {
    // Only a routed request still has open work orders; in any later state they count as returned
    // and carry the attestation.
    const bool done = status != "routed";
    const std::string internal_due =
        clock::FormatDate(calendar_.SubtractBusinessDays(request_due, 3));
    // Even requests get one order and odd ones two. The index 1 + (i + k) % 4 stays within 1 to 4,
    // so request 1 goes to Public Works and Finance, and two orders of one request never share a
    // department.
    for (int k = 0; k < 1 + i % 2; ++k) {
      const char* dept = kDepartments[static_cast<std::size_t>(1 + (i + k) % 4)][0];
      json order = {{"tenantId", kTenantId},
                    {"id", request_id + "-wo-" + std::to_string(k + 1)},
                    {"requestId", request_id},
                    {"deptId", dept},
                    {"sequence", 1},
                    {"status", done ? "returned" : (k == 0 ? "acknowledged" : "routed")},
                    {"internalDue", internal_due}};
      if (done) order["recordsProvidedAttestation"] = "All responsive records were provided.";
      if (auto w = Create("WorkOrder", order); !w) return w.error();
    }
    return Status::Ok();
  }

 private:
  store::ModelStore& models_;
  // Must stay declared before calendar_, because members are initialised in declaration order and
  // the calendar is built from this one.
  json tenant_;
  clock::BusinessCalendar calendar_;
};

Status SeedRecords(store::Store& store, sys_days today) {
  // Checked before anything is written, because LocalInstant dereferences its conversion without a
  // test.
  if (!clock::IsKnownTimeZone(kTimeZone)) {
    return Error::Internal(std::string("the zone database does not know ") + kTimeZone +
                           " (install tzdata)");
  }
  return store.With([&](store::ModelStore& models) -> Status {
    // Covers everything up to the Commit at the end, so an error on the way returns without
    // committing a partly filled agency.
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    auto tenant = models.Create(*models.schema().FindModel("Tenant"), kTenantId,
                                {{"id", kTenantId},
                                 {"name", "Town of Millbrook"},
                                 {"slug", "millbrook"},
                                 {"timezone", kTimeZone},
                                 {"businessHoursOpen", "09:00"},
                                 {"businessHoursClose", "17:00"},
                                 {"custodyMode", "short"},
                                 {"retentionDays", "d30"},
                                 {"reminderApproachingDays", 2},
                                 {"requesterStatusPageEnabled", true},
                                 {"requireMfa", false},
                                 {"legalHold", false},
                                 {"statutePackId", "ny-foil"},
                                 {"closureDays", json::array()}});
    // The tenant id is fixed, so a second run meets a conflict here, before any other record is
    // tried; it is reworded to say what already exists.
    if (!tenant)
      return tenant.error().code == ErrorCode::kConflict
                 ? Error::Conflict("the demo agency already exists")
                 : tenant.error();
    // Takes the record as the store returned it, so the calendar and clocks work from the stored
    // tenant.
    Seeder seeder(models, *tenant);
    for (const auto& [id, name] : kDepartments) {
      std::string slug = std::string(id).substr(5);
      if (auto d = seeder.Create(
              "Department", {{"id", id}, {"tenantId", kTenantId}, {"name", name}, {"slug", slug}});
          !d)
        return d.error();
    }
    for (std::size_t i = 0; i < kRequesters.size(); ++i) {
      const auto& r = kRequesters[i];
      if (auto q = seeder.Create("Requester", {{"id", "demo-requester-" + std::to_string(i + 1)},
                                               {"tenantId", kTenantId},
                                               {"email", r[0]},
                                               {"displayName", r[1]},
                                               {"requesterType", r[2]},
                                               {"requestCount", 0}});
          !q) {
        return q.error();
      }
    }
    if (auto s = seeder.Requests(today); !s) return s;
    // Written through models directly, since seeder.Create would file it under the demo tenant.
    if (auto a =
            models.Create(*models.schema().FindModel("Announcement"), "",
                          {{"id", "demo-announcement-1"},
                           {"severity", "info"},
                           {"title", "Welcome to the demo agency"},
                           {"message", "This data directory holds demonstration records only."}});
        !a) {
      return a.error();
    }
    return tx->Commit();
  });
}

}  // namespace

Result<std::string> SeedDemo(const std::filesystem::path& data_dir,
                             const std::optional<std::string>& password) {
  // No built-in password: take the one given, else make one and show it once.
  const std::string secret = password ? *password : auth::GenerateTemporaryPassword();
  // A generated password passes the same check as a given one, and a refusal comes before the
  // store is opened.
  if (auto refusal = auth::CheckPasswordPolicy(secret)) return Error::InvalidArgument(*refusal);
  auto store = store::Store::Open(data_dir, graphql::EmbeddedSchema());
  if (!store) return store.error();
  // The current day in UTC, which can be one ahead of the agency's local date in the evening.
  // Arrivals start two days back, so they still lie in the past.
  const auto today = std::chrono::floor<days>(std::chrono::system_clock::now());
  if (auto s = SeedRecords(**store, today); !s) return s.error();

  store::StoreDirectory directory(**store);
  mail::OutboxMailer mailer(data_dir / "outbox", "no-reply@tavrimo.local");
  auth::UserPoolOptions options;
  options.data_dir = data_dir;
  auto pool = auth::UserPool::Open(options, directory, mailer);
  if (!pool) return pool.error();
  std::ostringstream out;
  out << "Demo agency: Town of Millbrook (portal slug millbrook)\n";
  for (const auto& m : kMembers) {
    auth::NewUser user{kTenantId, m.email, {m.role}, {}, secret};
    if (m.dept != nullptr) user.dept_scope.push_back(m.dept);
    auto added = (*pool)->AddUser(user);
    if (!added)
      return Error{added.error().code, std::string(m.email) + ": " + added.error().message};
    // The new account was given no display name, so it is set on the membership afterwards, using
    // the id AddUser returned.
    auto named = (*store)->With([&](store::ModelStore& models) {
      return models.Update(*models.schema().FindModel("Membership"), kTenantId,
                           {{"id", added->membership_id}, {"displayName", m.name}});
    });
    if (!named) return named.error();
    out << "  " << m.email << "  " << m.role << "  (" << m.label << ")\n";
  }
  // A password the operator supplied is not repeated in the output; a generated one has to be, or
  // nobody could sign in with it.
  out << "Password for every demo member: " << (password ? "(as given)" : secret) << "\n";
  return out.str();
}

}  // namespace tavrimo::app
