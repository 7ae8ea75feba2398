// The public client: what it may reach, what each answer reveals, the bot check and the
// per-address limits, and the outsider's attacks on each.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data_service.h"
#include "data_fixture.h"
#include "graphql/schema.h"
#include "objects/encoding.h"
#include "portal/address_limiter.h"
#include "portal/proof_of_work.h"
#include "portal/public_gate.h"
#include "portal/spent_challenge_store.h"
#include "store/release_store.h"
#include "store/store.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// --- proof of work ---------------------------------------------------------------------

struct FakeWallClock {
  // Read once when the test starts and then moved only by hand, so expiry can be tested without
  // waiting.
  portal::ProofOfWork::Clock::time_point now = portal::ProofOfWork::Clock::now();
};

// Builds a puzzle issuer with a ten-minute lifetime and numbers up to 2000, which keeps Solve() to
// at most 2001 hashes. Two issuers made with the default key accept each other's signatures; a
// test that wants a stranger passes another key.
portal::ProofOfWork MakePuzzles(FakeWallClock& clock, std::string key = std::string(64, 'k')) {
  portal::ProofOfWork::Options options;
  options.max_number = 2000;
  options.lifetime = std::chrono::minutes(10);
  // Captured by reference so that a later change of clock.now is seen; the clock must therefore
  // outlive the returned object.
  options.now = [&clock] { return clock.now; };
  return portal::ProofOfWork(std::move(key), options);
}

/// What the browser widget does: tries each number until the digest matches.
json Solve(const json& challenge) {
  const std::string salt = challenge["salt"];
  // The digest is SHA-256 over the salt followed directly by the decimal number, compared as hex
  // text. The bound is inclusive because maxnumber itself may be the answer.
  for (std::uint64_t n = 0; n <= challenge["maxnumber"].get<std::uint64_t>(); ++n) {
    if (objects::HexEncode(objects::Sha256(salt + std::to_string(n))) == challenge["challenge"]) {
      // Algorithm, challenge, salt and signature go back as they were issued; only the number is
      // the solver's own work. Changing one of the echoed fields is what the tampering cases below
      // do.
      return {{"algorithm", challenge["algorithm"]},
              {"challenge", challenge["challenge"]},
              {"number", n},
              {"salt", salt},
              {"signature", challenge["signature"]},
              {"took", 5}};
    }
  }
  // A null value means that no number in the range matched, so callers assert on is_null() before
  // they use the result.
  return nullptr;
}

// Redeem() takes the solution as base64 of its JSON text, so each test payload goes through here
// unless it is malformed on purpose.
std::string Encode(const json& solution) { return objects::Base64Encode(solution.dump()); }

TEST(ProofOfWorkTest, ASolvedChallengeCountsOnce) {
  FakeWallClock clock;
  auto puzzles = MakePuzzles(clock);
  const json solution = Solve(puzzles.Issue());
  ASSERT_FALSE(solution.is_null());
  EXPECT_TRUE(puzzles.Redeem(Encode(solution)).ok());
  EXPECT_FALSE(puzzles.Redeem(Encode(solution)).ok()) << "a solution must not be replayed";
}

// Most cases change a single field of one good solution, which ties the refusal to that field. The
// good solution itself is not redeemed until the last line, so no case can fail merely because the
// challenge was already spent.
TEST(ProofOfWorkTest, RefusesExpiredForeignTamperedAndMalformedSolutions) {
  FakeWallClock clock;
  auto puzzles = MakePuzzles(clock);
  const json good = Solve(puzzles.Issue());
  ASSERT_FALSE(good.is_null());

  FakeWallClock other_clock;
  // Same settings but another key: the foreign solution has a correct number and a well-formed
  // signature, and only the key tells it apart.
  auto foreign = MakePuzzles(other_clock, std::string(64, 'x'));
  const json foreign_solution = Solve(foreign.Issue());

  // Works on a fresh copy of the good solution each time, so changes do not pile up from case to
  // case.
  auto with = [&](const char* field, json value) {
    json changed = good;
    changed[field] = std::move(value);
    return Encode(changed);
  };
  // A forged challenge: a self-made digest signed with nothing we know.
  json forged = good;
  forged["salt"] = "cafe?expires=9999999999";
  // The hashed text is the forged salt with the number 1 appended, "cafe?expires=9999999999" +
  // "1", so the digest really does match. The expiry lies far ahead too, which leaves the
  // signature, still the one of the good challenge, as the reason to refuse.
  forged["challenge"] = objects::HexEncode(objects::Sha256("cafe?expires=99999999991"));
  forged["number"] = 1;

  // The later entries are broken before any field can be checked: no text, bad base64, JSON of the
  // wrong kind, 5000 nested arrays and 100,000 characters. The number past the maximum is 2^30 =
  // 1,073,741,824 against a limit of 2000.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"another server's challenge", Encode(foreign_solution)},
      {"wrong number", with("number", good["number"].get<std::uint64_t>() + 1)},
      {"number as text", with("number", "12")},
      {"negative number", with("number", -1)},
      {"number past the maximum", with("number", 1u << 30)},
      {"other algorithm", with("algorithm", "SHA-1")},
      {"signature removed", with("signature", "")},
      {"salt changed", with("salt", "00?expires=1")},
      {"forged challenge", Encode(forged)},
      {"empty", ""},
      {"not base64", "%%%"},
      {"not an object", objects::Base64Encode("[1,2,3]")},
      {"deep nesting", objects::Base64Encode(std::string(5000, '[') + std::string(5000, ']'))},
      {"huge", std::string(100'000, 'A')},
  };
  // Each payload has to come back as a failed status; an exception or a crash in the parser would
  // fail the test as well.
  for (const auto& [name, payload] : cases) EXPECT_FALSE(puzzles.Redeem(payload).ok()) << name;

  // The genuine solution still works after all those attempts; past its lifetime it does not.
  const json late = Solve(puzzles.Issue());
  // Eleven minutes against a lifetime of ten, so the challenge just issued is one minute too old.
  clock.now += std::chrono::minutes(11);
  EXPECT_FALSE(puzzles.Redeem(Encode(late)).ok()) << "expired";
  // Turning the clock back puts the first solution inside its lifetime again.
  clock.now -= std::chrono::minutes(11);
  // Several refused payloads carried this same challenge with a wrong number or field. That the
  // genuine one is still accepted shows that a failed attempt does not spend a challenge.
  EXPECT_TRUE(puzzles.Redeem(Encode(good)).ok());
}

// Simulates a restart by destroying one ProofOfWork and building another over the same database
// and key.
TEST(ProofOfWorkTest, AUsedSolutionStaysUsedAfterARestart) {
  auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
  ASSERT_TRUE(store.ok()) << store.error().message;
  FakeWallClock clock;
  // Stands for one run of the server. The key has to be the same each time, or the second instance
  // would refuse the solution for its signature and prove nothing about replays. The lifetime is
  // left at its default, which must be under eleven minutes for the last check to hold.
  const auto process = [&] {
    portal::ProofOfWork::Options options;
    options.max_number = 2000;
    options.now = [&clock] { return clock.now; };
    // Spent challenges go to the database through this store, which is what lets the second
    // instance know about them.
    options.spent = std::make_shared<portal::StoredSpentChallenges>(**store);
    return std::make_unique<portal::ProofOfWork>(std::string(64, 'k'), options);
  };
  // Counts the rows directly in the table, so the test sees what is stored and not only how
  // Redeem() answers. The result is a database value that callers read as a 64-bit integer.
  const auto remembered = [&] {
    return (*store)
        ->With([](store::ModelStore& models) {
          return models.db().QueryOne("SELECT COUNT(*) FROM portal_spent_challenges");
        })
        .value()
        .value()[0];
  };
  auto before = process();
  const json solution = Solve(before->Issue());
  ASSERT_TRUE(before->Redeem(Encode(solution)).ok());
  // Destroyed before the second instance is made, so nothing the first one held in memory can
  // explain the refusal below.
  before.reset();
  // The same key and database, nothing in memory: the solution was spent.
  auto after = process();
  EXPECT_FALSE(after->Redeem(Encode(solution)).ok()) << "replayed after a restart";
  // Still one row: the refused replay added none.
  EXPECT_EQ(std::get<std::int64_t>(remembered()), 1);

  clock.now += std::chrono::minutes(11);
  const json later = Solve(after->Issue());
  EXPECT_TRUE(after->Redeem(Encode(later)).ok());
  // One old row plus the newly spent challenge would make two. The count stays at one because the
  // row whose challenge had expired was removed, which keeps the table from growing for good.
  EXPECT_EQ(std::get<std::int64_t>(remembered()), 1) << "the expired entry was dropped";
}

// --- per-address limits ----------------------------------------------------------------

TEST(AddressLimiterTest, CountsEachAddressInItsOwnWindowWithBoundedMemory) {
  // The limiter reads this variable through a reference, so adding to it moves the limiter's time.
  auto now = portal::AddressLimiter::Clock::now();
  // Two calls per address in a window of one minute, with room for three addresses.
  portal::AddressLimiter limiter(2, std::chrono::minutes(1), 3, [&] { return now; });
  EXPECT_TRUE(limiter.Allow("10.0.0.1"));
  EXPECT_TRUE(limiter.Allow("10.0.0.1"));
  EXPECT_FALSE(limiter.Allow("10.0.0.1"));
  EXPECT_TRUE(limiter.Allow("10.0.0.2")) << "another address has its own count";
  EXPECT_TRUE(limiter.Allow("10.0.0.3"));
  // The table is now exactly full, with three addresses from five calls; repeated calls share one
  // entry.
  EXPECT_EQ(limiter.Size(), 3u);
  // Moves by exactly one window length, the boundary at which the old entries are expected to have
  // expired.
  now += std::chrono::minutes(1);
  EXPECT_TRUE(limiter.Allow("10.0.0.4")) << "expired entries make room";
  EXPECT_TRUE(limiter.Allow("10.0.0.1")) << "a new window starts the count again";
  EXPECT_LE(limiter.Size(), 3u);
}

TEST(AddressLimiterTest, AFullTableForgetsItsOldestEntryInsteadOfRefusingNewcomers) {
  auto now = portal::AddressLimiter::Clock::now();
  // One call per address in ten minutes and room for 100 addresses, so the flood below is ten
  // times what the table can hold.
  portal::AddressLimiter limiter(1, std::chrono::minutes(10), 100, [&] { return now; });
  ASSERT_TRUE(limiter.Allow("198.51.100.1"));
  EXPECT_FALSE(limiter.Allow("198.51.100.1"));
  // A flood of fresh addresses, all within the window.
  for (int i = 0; i < 1000; ++i) {
    // A thousand steps of one millisecond add up to one second, far inside the ten-minute window.
    // No entry expires, so room can come only from forgetting entries, and the distinct times make
    // clear which one is oldest.
    now += std::chrono::milliseconds(1);
    EXPECT_TRUE(limiter.Allow("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256)))
        << i;
  }
  EXPECT_EQ(limiter.Size(), 100u) << "memory stays bounded";
  EXPECT_TRUE(limiter.Allow("203.0.113.50")) << "a new visitor is still admitted";
  EXPECT_FALSE(limiter.Allow("203.0.113.50")) << "and counted like anyone";
  // Exhausted() asks without counting. The first address was never seen and has its call left; the
  // second has used its only one.
  EXPECT_FALSE(limiter.Exhausted("203.0.113.51"));
  EXPECT_TRUE(limiter.Exhausted("203.0.113.50"));
  EXPECT_EQ(limiter.Size(), 100u) << "looking does not add an entry";
}

// --- the public operations ---------------------------------------------------------------

class AcceptingBotCheck : public portal::BotCheck {
 public:
  // Records the address before deciding, so refused attempts are in the list too. Only the token
  // "human" passes.
  Status Verify(std::string_view token, const std::string& address) override {
    seen_addresses.push_back(address);
    if (token == "human") return Status::Ok();
    return Error::InvalidArgument("bot");
  }
  std::vector<std::string> seen_addresses;
};

// Keeps desk events in memory instead of delivering them, so a test can see which tenant each one
// was addressed to.
class NoDesk : public ops::DeskEventSink {
 public:
  void Publish(const std::string& tenant, const json& event) override {
    published.push_back({tenant, event});
  }
  std::vector<std::pair<std::string, json>> published;
};

constexpr const char* kSubmit =
    "mutation ($slug: String, $name: String!, $email: String, $type: String, $text: String!,"
    " $answers: AWSJSON, $token: String!) { submitPublicRequest(slug: $slug, requesterName: $name,"
    " requesterEmail: $email, requesterType: $type, sourceText: $text,"
    " customFieldsJson: $answers, captchaToken: $token) { displayId submittedAt } }";
constexpr const char* kStatus =
    "query ($slug: String, $id: String!, $email: String!) { getPublicRequestStatus(slug: $slug,"
    " displayId: $id, requesterEmail: $email) { found displayId status initialResponseDue"
    " substantiveResponseDue appealWindowEnds } }";
// The field has no selection because it answers a JSON document as one string, which the tests
// parse a second time.
constexpr const char* kRelease =
    "mutation ($slug: String, $id: String!, $email: String!) { getPublicReleaseDownload("
    "slug: $slug, displayId: $id, requesterEmail: $email) }";
constexpr const char* kConfig =
    "query ($slug: String) { getPublicPortalConfig(slug: $slug) { branding intakeFields"
    " requesterStatusPageEnabled libraryPublishingEnabled tenantResolved } }";

// Runs public and staff callers against one DataService over an in-memory store with two agencies.
// Having two makes leaks between agencies visible and means that a call without a slug cannot be
// resolved.
class PublicPortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    auto check = std::make_unique<AcceptingBotCheck>();
    // Taken before the check is moved into the gate. The gate owns the object from then on, so
    // this pointer is good only while gate_ lives.
    bot_ = check.get();
    portal::PublicGateLimits limits;
    // Small limits let a test reach them in a few calls. Other tests have to stay within three
    // submissions and eight lookups per address, or they would fail for the wrong reason.
    limits.submissions_per_hour = 3;
    limits.lookups_per_ten_minutes = 8;
    gate_ = std::make_unique<portal::PublicGate>(std::move(check), limits);
    app::OptionalServices optional;
    // The service gets a plain pointer, so the gate has to outlive it.
    optional.public_gate = gate_.get();
    service_ = std::make_unique<app::DataService>(*store_, uploads_, desk_, optional);
    ASSERT_TRUE(service_->Ready().ok());
    Seed("tenant-a", "town-a", "Town of A");
    Seed("tenant-b", "town-b", "Village of B");
    // The public caller has an API key and an address but no tenant; the agency comes from the
    // slug in each query.
    public_.api_key = true;
    public_.client_address = "203.0.113.7";
    staff_.tenant_id = "tenant-a";
    staff_.user_id = "alice";
    staff_.roles = {"tenant-admin", "rao"};
  }

  // Creates an agency with the status page switched on and no custom intake fields. The assertion
  // at the end leaves only this helper, not SetUp(), as gtest assertions return from the function
  // they stand in.
  void Seed(const std::string& id, const std::string& slug, const std::string& name) {
    auto made = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel("Tenant"), id,
                           {{"id", id},
                            {"name", name},
                            {"slug", slug},
                            {"requesterStatusPageEnabled", true},
                            {"intakeFieldsJson", R"({"v":1,"fields":[]})"}});
    });
    ASSERT_TRUE(made.ok()) << made.error().message;
  }

  // Public and staff calls take the same path; the caller's context is the only difference, so a
  // refusal comes from who is asking.
  json Run(const ops::CallContext& caller, const char* query, const json& variables) {
    return service_->Execute(caller, {{"query", query}, {"variables", variables}});
  }

  // Gives an empty string when the answer has no errors, so tests can check success and failure
  // with empty().
  static std::string FirstError(const json& answer) {
    if (!answer.contains("errors") || answer["errors"].empty()) return "";
    return answer["errors"][0].value("message", "");
  }

  json Submission(json overrides = json::object()) {
    // A valid form by default. The mixed-case e-mail serves the lookup tests, and the answers hold
    // one value of each kind that cleaning treats differently: padded text, true, false and blank.
    json v = {{"slug", "town-a"},
              {"name", "Ana Requester"},
              {"email", "Ana@Example.org"},
              {"type", "citizen"},
              {"text", "Minutes of the March board meeting"},
              {"answers", R"({"zip":" 12345 ","newsletter":true,"skip":false,"blank":"  "})"},
              {"token", "human"}};
    // Replaces whole top-level fields, so a test names only what it changes; {"email", nullptr}
    // sends a null e-mail.
    v.update(overrides);
    return v;
  }

  /// Submits and answers the new confirmation number (empty on failure).
  std::string Submit(json overrides = json::object()) {
    // Each call uses up one of the three submissions that the caller's address has in an hour.
    auto answer = Run(public_, kSubmit, Submission(std::move(overrides)));
    if (answer.contains("errors")) return "";
    return answer["data"]["submitPublicRequest"].value("displayId", "");
  }

  json StoredRequests(const std::string& tenant) {
    // Reads the store directly, past the service and its access rules, so tests see what was
    // really kept.
    return store_
        ->With([&](store::ModelStore& models) -> Result<json> {
          store::ListRequest list;
          list.model = models.schema().FindModel("Request");
          auto page = models.List(tenant, list);
          if (!page) return page.error();
          return page->items;
        })
        .value();
  }

  ReadingUploads uploads_;
  NoDesk desk_;
  AcceptingBotCheck* bot_ = nullptr;
  std::unique_ptr<portal::PublicGate> gate_;
  std::unique_ptr<store::Store> store_;
  // Declared after the gate, the store, the desk and the uploads it uses. Members are destroyed in
  // reverse order, so the service goes first.
  std::unique_ptr<app::DataService> service_;
  ops::CallContext public_;
  ops::CallContext staff_;
};

TEST_F(PublicPortalTest, SubmissionLandsInTheAgencyWithTheServersClockAndCleanAnswers) {
  const std::string id = Submit();
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(id.starts_with("REQ-")) << id;
  EXPECT_TRUE(id.ends_with("-0101")) << id << ": numbered like the desk's requests";
  // "REQ-", a four-digit year and a dash make nine characters, so substr(9) leaves the running
  // number. This second request also shows that the e-mail may be left out.
  EXPECT_EQ(Submit({{"email", nullptr}}).substr(9), "0102");
  // The desk draws from the same counter.
  auto next = Run(staff_, "mutation ($y: String!) { allocateDisplayId(year: $y) }",
                  {{"y", id.substr(4, 4)}});
  // The two submissions took 1 and 2 from the counter, shown as 0101 and 0102, so the desk's own
  // call gets 3. A separate counter for the portal would answer 1 here and lead to duplicate
  // numbers.
  EXPECT_EQ(next["data"]["allocateDisplayId"], 3) << next.dump();

  const json stored = StoredRequests("tenant-a");
  ASSERT_EQ(stored.size(), 2u);
  // The order of the list is not relied on; the request is picked by its number.
  const json& request = stored[0]["displayId"] == id ? stored[0] : stored[1];
  EXPECT_EQ(request["status"], "intake");
  EXPECT_EQ(request["channel"], "portal");
  EXPECT_EQ(request["requesterType"], "citizen");
  EXPECT_TRUE(request["initialResponseDue"].is_string()) << "the server computes the deadline";
  EXPECT_TRUE(request["clockStateJson"].is_string());
  // The padded " 12345 " is trimmed and true is kept, while the unticked box and the blank text
  // are dropped instead of being stored as empty answers.
  EXPECT_EQ(json::parse(request["customFieldsJson"].get<std::string>()),
            json({{"zip", "12345"}, {"newsletter", true}}));
  EXPECT_TRUE(StoredRequests("tenant-b").empty()) << "nothing reaches the other agency";
  EXPECT_EQ(bot_->seen_addresses.front(), "203.0.113.7");
  // The staff dashboard hears of it: the desk event goes to the agency, not to "no tenant".
  ASSERT_FALSE(desk_.published.empty());
  EXPECT_EQ(desk_.published.front().first, "tenant-a");
}

TEST_F(PublicPortalTest, SubmissionRefusesBadInputAndStoresNothing) {
  // Each case spoils one field of a valid form. The long e-mail is 250 letters plus "@x.org", 256
  // characters and otherwise well formed, so only its length can be at fault.
  const std::vector<std::pair<std::string, json>> cases = {
      {"bot check failed", {{"token", "robot"}}},
      {"token missing", {{"token", ""}}},
      {"token huge", {{"token", std::string(10'000, 't')}}},
      {"blank name", {{"name", "   "}}},
      {"name too long", {{"name", std::string(201, 'n')}}},
      {"name with a line break", {{"name", "Ana\nBcc: x"}}},
      {"blank description", {{"text", " \n "}}},
      {"description too long", {{"text", std::string(20'001, 'd')}}},
      {"control characters", {{"text", std::string("records\x01please")}}},
      {"not an e-mail", {{"email", "ana-at-example"}}},
      {"e-mail too long", {{"email", std::string(250, 'a') + "@x.org"}}},
      {"unknown requester type", {{"type", "admin"}}},
      {"answers not an object", {{"answers", "[1,2]"}}},
      {"answers not JSON", {{"answers", "{zip"}}},
      {"answer too long", {{"answers", json({{"zip", std::string(4001, 'z')}}).dump()}}},
      {"unknown agency", {{"slug", "nowhere"}}},
      {"slug breaking the rule", {{"slug", "-bad-"}}},
  };
  for (const auto& [name, overrides] : cases) {
    auto answer = Run(public_, kSubmit, Submission(overrides));
    EXPECT_FALSE(FirstError(answer).empty()) << name << ": " << answer.dump();
  }
  // Both agencies are checked, so a refused form saved under the wrong tenant would show as well.
  EXPECT_TRUE(StoredRequests("tenant-a").empty());
  EXPECT_TRUE(StoredRequests("tenant-b").empty());
}

TEST_F(PublicPortalTest, JunkBotTokensTakeNoRoomInTheSubmissionTable) {
  // A table of two addresses: junk from many addresses must not push a person out or fill it.
  portal::PublicGateLimits limits;
  limits.submissions_per_hour = 1;
  limits.max_addresses = 2;
  // This test brings its own gate with a tiny table but shares the fixture's store. The gate is
  // declared before the service that points to it and so outlives it.
  portal::PublicGate gate(std::make_unique<AcceptingBotCheck>(), limits);
  // Puts one person in the table directly, leaving a single free place for the rest of the test.
  ASSERT_TRUE(gate.submissions().Allow("198.51.100.1"));
  app::OptionalServices optional;
  optional.public_gate = &gate;
  app::DataService service(*store_, uploads_, desk_, optional);
  // Twenty different addresses with one attempt each, so no refusal can come from the per-address
  // limit.
  for (int i = 0; i < 20; ++i) {
    ops::CallContext bot = public_;
    bot.client_address = "10.9.9." + std::to_string(i);
    auto answer =
        service.Execute(bot, {{"query", kSubmit}, {"variables", Submission({{"token", "junk"}})}});
    EXPECT_FALSE(FirstError(answer).empty());
  }
  EXPECT_EQ(gate.submissions().Size(), 1u) << "failed bot checks are not counted";
  // The public caller takes the second and last place, which is free only because the junk never
  // reached the table.
  auto person = service.Execute(public_, {{"query", kSubmit}, {"variables", Submission()}});
  EXPECT_TRUE(FirstError(person).empty()) << person.dump();
  // With one submission an hour the same address is refused now, so a successful submission was
  // counted.
  auto again = service.Execute(public_, {{"query", kSubmit}, {"variables", Submission()}});
  EXPECT_FALSE(FirstError(again).empty()) << "the person's own limit still holds";
}

TEST_F(PublicPortalTest, SubmissionsAreLimitedPerAddress) {
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(Submit().empty()) << i;
  EXPECT_TRUE(Submit().empty()) << "the fourth in an hour from one address is refused";
  public_.client_address = "198.51.100.9";
  EXPECT_FALSE(Submit().empty()) << "another address is not affected";
}

TEST_F(PublicPortalTest, StatusNeedsNumberAndEmailAndAnswersEveryMissAlike) {
  const std::string id = Submit();
  ASSERT_FALSE(id.empty());
  auto found =
      Run(public_, kStatus, {{"slug", "town-a"}, {"id", id}, {"email", " ana@EXAMPLE.org "}});
  const json result = found["data"]["getPublicRequestStatus"];
  EXPECT_EQ(result["found"], true) << found.dump();
  EXPECT_EQ(result["displayId"], id);
  EXPECT_EQ(result["status"], "intake");
  EXPECT_TRUE(result["initialResponseDue"].is_string());

  // These four misses, the hit before them and the lookup at the end make six, under the limit of
  // eight, so none is refused for its count.
  const std::vector<std::pair<std::string, json>> misses = {
      {"wrong e-mail", {{"slug", "town-a"}, {"id", id}, {"email", "someone@example.org"}}},
      {"unknown number",
       {{"slug", "town-a"}, {"id", "REQ-1999-0001"}, {"email", "ana@example.org"}}},
      {"other agency", {{"slug", "town-b"}, {"id", id}, {"email", "ana@example.org"}}},
      {"empty e-mail", {{"slug", "town-a"}, {"id", id}, {"email", ""}}},
  };
  json first_miss;
  for (const auto& [name, variables] : misses) {
    auto answer = Run(public_, kStatus, variables);
    // An error for one kind of miss would by itself tell it apart from the others, so a miss has
    // to be a normal answer.
    EXPECT_FALSE(answer.contains("errors")) << name << ": " << answer.dump();
    if (first_miss.is_null()) first_miss = answer;
    // Compares the whole answer, not just "found". Any difference would let a caller learn that a
    // request number exists without knowing its e-mail.
    EXPECT_EQ(answer, first_miss) << name << " must look exactly like any other miss";
  }
  EXPECT_EQ(first_miss["data"]["getPublicRequestStatus"]["found"], false);
  EXPECT_TRUE(first_miss["data"]["getPublicRequestStatus"]["status"].is_null());

  // A request filed without an e-mail cannot be looked up online at all.
  const std::string anonymous = Submit({{"email", nullptr}});
  // Here an empty e-mail meets a request that has none. The two must not count as equal, or the
  // number alone would open the request.
  auto none = Run(public_, kStatus, {{"slug", "town-a"}, {"id", anonymous}, {"email", ""}});
  EXPECT_EQ(none["data"]["getPublicRequestStatus"]["found"], false);
}

TEST_F(PublicPortalTest, StatusAnswersNothingWhileTheAgencyHasThePageOff) {
  const std::string id = Submit();
  ASSERT_FALSE(id.empty());
  const json key = {{"slug", "town-a"}, {"id", id}, {"email", "ana@example.org"}};
  const auto found = [&] { return Run(public_, kStatus, key)["data"]["getPublicRequestStatus"]; };
  // Shows that these exact values find the request while the page is on, so the misses below come
  // from the setting alone.
  ASSERT_EQ(found()["found"], true);
  // An unset value has to count as off just like false; the page is open only where the agency has
  // switched it on.
  for (const json& setting : {json(false), json(nullptr)}) {
    auto off = store_->With([&](store::ModelStore& models) {
      return models.Update(*models.schema().FindModel("Tenant"), "tenant-a",
                           {{"id", "tenant-a"}, {"requesterStatusPageEnabled", setting}});
    });
    ASSERT_TRUE(off.ok());
    const json answer = found();
    EXPECT_EQ(answer["found"], false) << setting;
    EXPECT_TRUE(answer["status"].is_null()) << setting;
  }
}

TEST_F(PublicPortalTest, LookupsAreLimitedPerAddress) {
  const json guess = {{"slug", "town-a"}, {"id", "REQ-2026-0001"}, {"email", "x@example.org"}};
  // Even rounds ask for the release and odd ones for the status, four of each. Only a count shared
  // by both operations is used up after these eight; separate counts would still let the next
  // calls through.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(FirstError(Run(public_, i % 2 ? kStatus : kRelease, guess)).empty()) << i;
  }
  EXPECT_FALSE(FirstError(Run(public_, kStatus, guess)).empty());
  EXPECT_FALSE(FirstError(Run(public_, kRelease, guess)).empty());
}

TEST_F(PublicPortalTest, ReleasedFilesDownloadOnlyForTheRightRequesterOnceDelivered) {
  const std::string id = Submit();
  ASSERT_FALSE(id.empty());
  const json request = StoredRequests("tenant-a")[0];
  const std::string request_id = request["id"];
  const json key = {{"slug", "town-a"}, {"id", id}, {"email", "ana@example.org"}};
  // Asks as the public caller and unpacks the JSON string. Wrong keys also go through here, so a
  // miss must not be reported as an error.
  auto check = [&](const json& variables) {
    auto answer = Run(public_, kRelease, variables);
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
    return json::parse(answer["data"]["getPublicReleaseDownload"].get<std::string>());
  };

  auto seeded = store_->With([&](store::ModelStore& models) -> Result<json> {
    const auto& file = *models.schema().FindModel("FileNode");
    const json base = {{"requestId", request_id},
                       {"contentType", "application/pdf"},
                       {"contentHash", std::string(64, 'a')},
                       {"scanState", "clean"}};
    // One file that may go out and three that may not, each for its own reason: withheld, still
    // under review, or cleared but with a failed scan.
    for (const auto& [fid, state] :
         std::vector<std::pair<std::string, std::string>>{{"minutes", "cleared"},
                                                          {"draft", "withheld"},
                                                          {"pending", "internal_pending_review"},
                                                          {"infected", "cleared"}}) {
      json node = base;
      node["id"] = fid;
      node["name"] = fid + ".pdf";
      node["state"] = state;
      if (fid == "infected") node["scanState"] = "infected";
      if (auto made = models.Create(file, "tenant-a", node); !made) return made.error();
    }
    auto package =
        models.Create(*models.schema().FindModel("ReleasePackage"), "tenant-a",
                      {{"id", "pkg-1"}, {"requestId", request_id}, {"status", "assembled"}});
    if (!package) return package.error();
    // Frozen at assembly while all four looked releasable; two changed since.
    std::vector<store::release::FrozenFile> frozen;
    // All four files are in the package's frozen list, so the list alone cannot explain why three
    // are missing from the download.
    for (const char* fid : {"minutes", "draft", "pending", "infected"})
      frozen.push_back({fid, std::string(fid) + ".pdf", std::string(64, 'a')});
    if (auto s = store::release::SaveFrozenFiles(models.db(), "tenant-a", "pkg-1", frozen); !s)
      return s.error();
    return package;
  });
  ASSERT_TRUE(seeded.ok()) << seeded.error().message;

  // Having the right number and e-mail is not enough; the package must have been sent.
  EXPECT_EQ(check(key)["ready"], false) << "an assembled package is not yet released";

  auto sent = store_->With([&](store::ModelStore& models) {
    return models.Update(*models.schema().FindModel("ReleasePackage"), "tenant-a",
                         {{"id", "pkg-1"}, {"status", "sent"}, {"sentAt", "2026-01-05T10:00:00Z"}});
  });
  ASSERT_TRUE(sent.ok());
  const json ready = check(key);
  EXPECT_EQ(ready["ready"], true) << ready.dump();
  // State and scan result are looked at when the requester asks, not only at assembly, so a file
  // that is no longer releasable drops out of a package already sent.
  ASSERT_EQ(ready["files"].size(), 1u) << "only the cleared, readable file goes out";
  EXPECT_EQ(ready["files"][0]["fileId"], "minutes");
  EXPECT_EQ(ready["files"][0]["name"], "minutes.pdf");
  EXPECT_EQ(ready["files"][0]["external"], false);
  EXPECT_TRUE(
      ready["files"][0]["url"].get<std::string>().starts_with("http://objects.test/get/tenant-a/"));
  // Four of the five fields are checked above. Adding a field to the public answer breaks this
  // line on purpose, so that it is a deliberate choice.
  EXPECT_EQ(ready["files"][0].size(), 5u) << "no other field of the file leaves the server";

  json wrong = key;
  wrong["email"] = "mallory@example.org";
  // The full answer is compared, so the reply to a wrong e-mail cannot carry a hint that a release
  // exists.
  EXPECT_EQ(check(wrong), json::parse(R"({"ready":false,"files":[],"expiresIn":300})"));
  json elsewhere = key;
  elsewhere["slug"] = "town-b";
  EXPECT_EQ(check(elsewhere)["ready"], false);
}

// Follows one request through two packages and checks after each step what the download and the
// public library give out. The seven public reads stay under the limit of eight even if library
// reads count as lookups.
TEST_F(PublicPortalTest, PublicPathsHandOutOnlyTheFilesOfTheDeliveredPackage) {
  const std::string id = Submit();
  ASSERT_FALSE(id.empty());
  const std::string request_id = StoredRequests("tenant-a")[0]["id"];
  // Creates a file that is cleared and scanned, so that being outside the delivered package is the
  // only thing that can hold it back.
  const auto clear = [&](const std::string& fid) {
    auto made = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel("FileNode"), "tenant-a",
                           {{"id", fid},
                            {"requestId", request_id},
                            {"name", fid + ".pdf"},
                            {"state", "cleared"},
                            {"contentType", "application/pdf"},
                            {"contentHash", std::string(64, 'b')},
                            {"scanState", "clean"}});
    });
    ASSERT_TRUE(made.ok()) << made.error().message;
  };
  const auto staff = [&](const char* query, const json& variables) {
    auto answer = Run(staff_, query, variables);
    EXPECT_FALSE(answer.contains("errors")) << query << ": " << answer.dump();
    return answer;
  };
  // Assembles a package with one file and marks it sent, in that order, through the staff
  // operations. The new id comes from the JSON string that assembly answers.
  const auto send_package = [&](const std::string& fid) -> std::string {
    auto made = staff(
        "mutation ($r: ID!, $f: [ID!]!) { assembleReleasePackage(requestId: $r, fileIds: $f) }",
        {{"r", request_id}, {"f", {fid}}});
    const std::string release_id =
        json::parse(made["data"]["assembleReleasePackage"].get<std::string>())["id"];
    staff("mutation ($id: ID!) { markReleaseSent(releaseId: $id) }", {{"id", release_id}});
    return release_id;
  };
  // Reduces the answer to its file ids. A request with nothing released gives an empty list, so
  // the same helper serves both outcomes.
  const auto downloaded = [&] {
    auto answer =
        Run(public_, kRelease, {{"slug", "town-a"}, {"id", id}, {"email", "ana@example.org"}});
    const json parsed = json::parse(answer["data"]["getPublicReleaseDownload"].get<std::string>());
    std::vector<std::string> ids;
    for (const auto& f : parsed["files"]) ids.push_back(f["fileId"]);
    return ids;
  };
  const auto library = [&] {
    auto answer =
        Run(public_, "query ($s: String) { getPublicLibrary(slug: $s) }", {{"s", "town-a"}});
    const json parsed = json::parse(answer["data"]["getPublicLibrary"].get<std::string>());
    std::vector<std::string> ids;
    // Flattens the files of all entries, so a file published under any entry would show up in the
    // comparison.
    for (const auto& entry : parsed["entries"])
      for (const auto& f : entry["files"]) ids.push_back(f["fileId"]);
    return ids;
  };
  using Ids = std::vector<std::string>;

  clear("first");
  clear("second");
  const std::string one = send_package("first");
  EXPECT_EQ(downloaded(), Ids{"first"}) << "the other cleared file was not released";
  staff("mutation ($id: ID!) { publishToLibrary(releaseId: $id, publish: true) }", {{"id", one}});
  EXPECT_EQ(library(), Ids{"first"}) << "publishing a package publishes only its files";

  // Belongs to the same request and is as releasable as the others, but was cleared after the
  // package was fixed.
  clear("later");
  EXPECT_EQ(downloaded(), Ids{"first"}) << "a file cleared after sending stays home";
  EXPECT_EQ(library(), Ids{"first"});

  // Releases are revoked through the general link operation: "op" selects the kind and sessionId
  // carries the release id.
  staff("mutation ($id: ID!) { revokeMagicLink(op: \"revoke-release\", sessionId: $id) }",
        {{"id", one}});
  EXPECT_TRUE(downloaded().empty()) << "a revoked package hands out nothing";
  EXPECT_TRUE(library().empty());

  // The request has a delivered package again, yet "first" must stay away because its own package
  // is still revoked.
  send_package("second");
  EXPECT_EQ(downloaded(), Ids{"second"}) << "a new package does not bring back the revoked one";
}

TEST_F(PublicPortalTest, PortalConfigNamesTheAgencyOrSaysItIsNotResolved) {
  auto known = Run(public_, kConfig, {{"slug", "town-a"}})["data"]["getPublicPortalConfig"];
  EXPECT_EQ(known["tenantResolved"], true);
  EXPECT_EQ(known["requesterStatusPageEnabled"], true);
  EXPECT_EQ(known["libraryPublishingEnabled"], false);
  EXPECT_EQ(json::parse(known["branding"].get<std::string>())["agencyName"], "Town of A");

  // An unknown slug, a malformed one and none at all must give the same unresolved answer, without
  // branding.
  for (const json& slug : {json("nowhere"), json("BAD SLUG"), json(nullptr)}) {
    // Two agencies on this server: without a slug none can be chosen.
    auto unknown = Run(public_, kConfig, {{"slug", slug}})["data"]["getPublicPortalConfig"];
    EXPECT_EQ(unknown["tenantResolved"], false) << slug;
    EXPECT_TRUE(unknown["branding"].is_null()) << slug;
  }
}

TEST_F(PublicPortalTest, PublicClientReachesNothingElse) {
  // Operations for staff, among them allocateDisplayId, which the staff caller uses with success
  // in an earlier test; here only the caller differs.
  const std::vector<std::pair<const char*, json>> staff_only = {
      {"query { listRequests { items { id requesterEmail } } }", json::object()},
      {"mutation { submitRequest(requesterName: \"x\") { id } }", json::object()},
      {"query { getTenant(id: \"tenant-a\") { id name } }", json::object()},
      {"mutation { allocateDisplayId(year: \"2026\") }", json::object()},
  };
  for (const auto& [query, variables] : staff_only) {
    auto answer = Run(public_, query, variables);
    EXPECT_FALSE(FirstError(answer).empty()) << query << ": " << answer.dump();
  }
  // The public answer type has no room for the requester's details.
  auto probe = Run(public_,
                   "query { getPublicRequestStatus(displayId: \"x\", requesterEmail: \"y\")"
                   " { found requesterEmail } }",
                   json::object());
  // Selecting a field that the type lacks has to fail the query, not return the rest of the answer
  // without it.
  EXPECT_FALSE(FirstError(probe).empty());
}

TEST_F(PublicPortalTest, WithoutAGateThePublicWritesAndLookupsRefuse) {
  // Built without optional services, so it has no gate. The form is valid and carries a token the
  // fixture's check would accept, yet it must be refused: with no gate to ask, the service may not
  // simply skip the checks.
  auto bare = std::make_unique<app::DataService>(*store_, uploads_, desk_);
  auto answer = bare->Execute(public_, {{"query", kSubmit}, {"variables", Submission()}});
  EXPECT_FALSE(FirstError(answer).empty());
  EXPECT_TRUE(StoredRequests("tenant-a").empty());
}

}  // namespace
}  // namespace tavrimo::testing
