// Request numbers and portal slugs: one counter per agency and year behind every way a request
// comes in, numbers and slugs held unique by the store itself (old duplicates settled when a
// database is upgraded), and a request's arrival kept to possible dates.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "data_fixture.h"
#include "ops/requests/display_numbers.h"
#include "store/directory_store.h"
#include "store/ids.h"
#include "store/store.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Checks how a request gets its number: a mutation either brings a displayId with it or leaves the
// server to draw one, and a second mutation allocates a bare count that a caller forms into a
// number with RequestDisplayId. The cases go through GraphQL first, then straight to ModelStore
// and StoreDirectory, where the same rules and the ones for slugs must hold as well. State carries
// over within a test, so the order of its calls decides the numbers it expects. The last case
// works on a database folder of its own, which it closes and opens again.
constexpr const char* kSubmit =
    "mutation ($n: String!, $d: String, $a: AWSDateTime) { submitRequest(requesterName: $n, "
    "displayId: $d, arrivalAt: $a) { id displayId } }";
// The answer is the bare count as an integer, such as 1; the caller still has to form it into a
// number ending in 0101.
constexpr const char* kAllocate = "mutation ($y: String!) { allocateDisplayId(year: $y) }";

// An ISO timestamp begins with the four-digit year, so 2026-03-02T15:00:00Z gives "2026", the form
// that allocateDisplayId takes.
std::string ThisYear() { return store::NowIso().substr(0, 4); }

class RequestNumbersTest : public DataFixture {
 protected:
  json Submit(const ops::CallContext& who, json vars) {
    // The mutation declares $n as non-null, so a name is filled in for cases that are about
    // something else; $d and $a are nullable and may stay out.
    if (!vars.contains("n")) vars["n"] = "Pat";
    return Run(who, kSubmit, vars);
  }
  // A failure is recorded without ending the test, and an answer without a displayId gives "",
  // which then fails the caller's own comparison too.
  std::string SubmitOk(const ops::CallContext& who, json vars = json::object()) {
    auto answer = Submit(who, std::move(vars));
    EXPECT_FALSE(answer.contains("errors")) << answer.dump();
    return answer["data"]["submitRequest"].value("displayId", "");
  }
};

// The counter moves 1, 2, 3 across both ways of drawing: an allocation, a server draw, an
// allocation. The submit in between that brings its own number uses up the count already allocated
// and takes no new one.
TEST_F(RequestNumbersTest, DeskAndServerDrawFromOneCounterInTheSameForm) {
  const std::string year = ThisYear();
  const auto first = Ok(alice_, kAllocate, "allocateDisplayId", {{"y", year}});
  // The forms expected below assume that this agency's counter starts fresh at 1, so the test
  // stops here if it does not.
  ASSERT_EQ(first, 1);
  // The desk forms its number from the allocation; the server draws the next one itself.
  EXPECT_EQ(SubmitOk(alice_, {{"d", ops::RequestDisplayId(year, 1)}}), "REQ-" + year + "-0101");
  EXPECT_EQ(SubmitOk(alice_), "REQ-" + year + "-0102");
  EXPECT_EQ(Ok(alice_, kAllocate, "allocateDisplayId", {{"y", year}}), 3);
  EXPECT_EQ(Ok(bob_, kAllocate, "allocateDisplayId", {{"y", year}}), 1)
      << "each agency has its own counter";
  // The year is the arrival's, in the agency's zone (New York: still the old year here).
  EXPECT_EQ(SubmitOk(alice_, {{"a", "2025-01-01T03:00:00Z"}}), "REQ-2024-0101");
  // The printed number is the count plus 100, padded to four digits: 1 gives 0101, and 9950 gives
  // 10050, which grows to five digits and is not cut or wrapped.
  EXPECT_EQ(ops::RequestDisplayId("2026", 9950), "REQ-2026-10050");
}

TEST_F(RequestNumbersTest, ANumberHeldAlreadyIsRefusedAndSkippedByTheCounter) {
  const std::string year = ThisYear();
  EXPECT_EQ(SubmitOk(alice_, {{"d", "REQ-2026-7777"}}), "REQ-2026-7777");
  // The second spelling differs in case and outer spaces, so it is refused only if the number is
  // normalised before it is compared.
  for (const char* again : {"REQ-2026-7777", " req-2026-7777 "}) {
    auto answer = Submit(alice_, {{"d", again}});
    EXPECT_NE(FirstError(answer).find("already used by another request"), std::string::npos)
        << again << ": " << answer.dump();
  }
  EXPECT_EQ(SubmitOk(bob_, {{"d", "REQ-2026-7777"}}), "REQ-2026-7777")
      << "another agency's numbers are its own";

  // An imported number that the counter will reach is skipped, not handed out again.
  EXPECT_EQ(SubmitOk(alice_, {{"d", ops::RequestDisplayId(year, 1)}}), "REQ-" + year + "-0101");
  // Both numbers are brought in by the caller and the counter has handed out nothing yet. Its
  // first allocation therefore has to pass over 1 and 2 and answer 3.
  EXPECT_EQ(SubmitOk(alice_, {{"d", ops::RequestDisplayId(year, 2)}}), "REQ-" + year + "-0102");
  EXPECT_EQ(Ok(alice_, kAllocate, "allocateDisplayId", {{"y", year}}), 3);
  // The allocation above used up count 3 although no request carries it, so the server goes on to
  // 4, printed as 0104.
  EXPECT_EQ(SubmitOk(alice_), "REQ-" + year + "-0104");

  // One bad value for each kind of fault: 41 characters, a line break inside, a JSON number in
  // place of text, and the byte 0xff, which never occurs in UTF-8.
  const std::vector<std::pair<std::string, json>> refused = {
      {"too long", std::string(41, '7')},
      {"line break", "REQ-1\nBcc: x"},
      {"not text", 12},
      {"bad UTF-8", std::string("REQ-\xff")},
  };
  for (const auto& [name, number] : refused) {
    auto answer = Submit(alice_, {{"d", number}});
    EXPECT_FALSE(FirstError(answer).empty()) << name << ": " << answer.dump();
  }
  // Two digits, letters and five digits: a year has to be exactly four digits.
  for (const char* year_arg : {"26", "abcd", "20266"}) {
    EXPECT_FALSE(FirstError(Run(alice_, kAllocate, {{"y", year_arg}})).empty()) << year_arg;
  }
}

TEST_F(RequestNumbersTest, ConcurrentFilingsNeverShareANumber) {
  constexpr int kThreads = 6;
  constexpr int kEach = 8;
  // The outer vector gets its full size before a thread starts and each thread appends to its own
  // inner list, so no lock is needed.
  std::vector<std::vector<std::string>> numbers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index t is captured by value because the loop goes on changing it while the threads run;
    // the rest is shared by reference and outlives them through the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Half draw on the server, half allocate first as the desk does.
        json vars = {{"n", "Pat"}};
        if (i % 2 == 1) {
          auto n = Run(alice_, kAllocate, {{"y", ThisYear()}})["data"]["allocateDisplayId"];
          // If the allocation gave no integer, "d" stays out and the server draws the number for
          // this filing.
          if (n.is_number_integer()) vars["d"] = ops::RequestDisplayId(ThisYear(), n.get<int>());
        }
        auto answer = Run(alice_, kSubmit, vars);
        numbers[static_cast<std::size_t>(t)].push_back(
            answer["data"]["submitRequest"].value("displayId", "error"));
      }
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> distinct;
  for (const auto& list : numbers) {
    for (const auto& n : list) {
      EXPECT_NE(n, "error");
      distinct.insert(n);
    }
  }
  // 6 threads with 8 filings make 48; one shared number would leave the set smaller than that.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(RequestNumbersTest, TheStoreItselfRefusesASecondNumberOrSlug) {
  // Writes through ModelStore, past the submitRequest mutation, so that a refusal comes from the
  // store. The return type is spelled out because the lambda returns both errors and results.
  auto made = store_->With([&](store::ModelStore& models) -> Result<json> {
    const auto& request = *models.schema().FindModel("Request");
    if (auto a = models.Create(request, "tenant-a", {{"displayId", "REQ-1-0001"}}); !a)
      return a.error();
    if (auto b = models.Create(request, "tenant-b", {{"displayId", "REQ-1-0001"}}); !b)
      return b.error();
    // The result that counts: the same agency and the same number, changed only in case.
    return models.Create(request, "tenant-a", {{"displayId", "req-1-0001"}});
  });
  EXPECT_FALSE(made.ok()) << "a second request of one agency with the same number";

  auto slug = store_->With([&](store::ModelStore& models) -> Result<json> {
    const auto& tenant = *models.schema().FindModel("Tenant");
    if (auto c = models.Update(tenant, "tenant-a", {{"id", "tenant-a"}, {"slug", "millbrook"}}); !c)
      return c.error();
    return models.Update(tenant, "tenant-b", {{"id", "tenant-b"}, {"slug", "MillBrook"}});
  });
  EXPECT_FALSE(slug.ok()) << "two agencies with one slug";
}

TEST_F(RequestNumbersTest, AnAgencyCannotTakeAnotherAgencysSlug) {
  // The slug is planted directly in the store, since the updateTenant mutation tried below does
  // not accept one.
  auto set = store_->With([&](store::ModelStore& models) {
    return models.Update(*models.schema().FindModel("Tenant"), "tenant-a",
                         {{"id", "tenant-a"}, {"slug", "millbrook"}});
  });
  ASSERT_TRUE(set.ok());
  const std::string update = "mutation ($i: UpdateTenantInput!) { updateTenant(input: $i) { id } }";
  // "fresh-slug" belongs to nobody and is refused all the same, so the rule is about changing the
  // field and not just about a clash.
  for (const char* slug : {"millbrook", "MILLBROOK", "fresh-slug"}) {
    auto answer = Run(bob_, update, {{"i", {{"id", "tenant-b"}, {"slug", slug}}}});
    EXPECT_FALSE(FirstError(answer).empty()) << slug << ": " << answer.dump();
  }
  auto own = Run(alice_, update, {{"i", {{"id", "tenant-a"}, {"slug", "other"}}}});
  EXPECT_FALSE(FirstError(own).empty()) << "the slug changes through no plain update";

  store::StoreDirectory directory(*store_);
  auto taken = directory.CreateTenant("Copycat", "Millbrook");
  EXPECT_FALSE(taken.ok()) << "slugs are compared without case";
  EXPECT_TRUE(directory.CreateTenant("Fresh Town", "fresh-town").ok());
}

TEST_F(RequestNumbersTest, TheOperatorRenamesASlugOnlyThroughTheCheckedRename) {
  store::StoreDirectory directory(*store_);
  // Gives the cases something to clash with, and writes the first of the audit events counted at
  // the end.
  ASSERT_TRUE(directory.SetTenantSlug("tenant-a", "millbrook").ok());
  const struct {
    const char* tenant;
    const char* slug;
    bool ok;
  } cases[] = {
      {"tenant-b", "millbrook", false},  // another agency's slug
      {"tenant-b", "MillBrook", false},  // the same slug in other case
      {"tenant-a", "millbrook", true},   // unchanged: nothing to do
      {"tenant-a", "millbrook-town", true}, {"no-such-tenant", "spare", false},
      {"tenant-b", "birch-falls", true},
  };
  // The cases run in order on one store: tenant-a holds "millbrook" until the fourth case moves it
  // to "millbrook-town".
  for (const auto& c : cases)
    EXPECT_EQ(directory.SetTenantSlug(c.tenant, c.slug).ok(), c.ok) << c.tenant << " " << c.slug;

  // One audit event per real change, none for the refused ones or the unchanged one.
  std::multiset<std::string> tos;
  for (const char* tenant : {"tenant-a", "tenant-b"}) {
    auto page = store_->With([&](store::ModelStore& models) {
      store::ListRequest list;
      list.model = models.schema().FindModel("Event");
      list.limit = 1000;
      return models.List(tenant, list);
    });
    ASSERT_TRUE(page.ok());
    for (const auto& e : page->items) {
      if (e.value("type", "") != "tenant.slug-changed") continue;
      const json payload = e.value("payloadJson", json());
      // The payload may arrive as JSON text or as an object already parsed, so both are read.
      tos.insert(payload.is_string() ? json::parse(payload.get<std::string>()).value("to", "")
                                     : payload.value("to", ""));
    }
  }
  // The first entry comes from the set-up call. A multiset keeps repeats, so an extra event for
  // the unchanged "millbrook" would show.
  EXPECT_EQ(tos, (std::multiset<std::string>{"millbrook", "millbrook-town", "birch-falls"}));
}

TEST_F(RequestNumbersTest, ArrivalMustBeAPossibleInstant) {
  // Too far ahead, too far back, a day that February does not have, and a time without a zone,
  // which names no single instant.
  for (const char* arrival : {"9999-12-31T23:59:59Z", "1900-01-01T00:00:00Z",
                              "2026-02-31T10:00:00Z", "2026-03-02T10:00:00"}) {
    auto answer = Submit(alice_, {{"a", arrival}});
    EXPECT_FALSE(FirstError(answer).empty()) << arrival << ": " << answer.dump();
  }
  EXPECT_FALSE(SubmitOk(alice_, {{"a", "2026-03-02T15:00:00Z"}}).empty());
  EXPECT_FALSE(SubmitOk(alice_, {{"a", store::NowIso()}}).empty());
}

// A database from before the unique indexes may hold duplicates: it still opens, every old
// record stays readable, the older agency keeps its slug, and new duplicates are refused.
TEST(UniqueKeysUpgradeTest, OldDuplicatesAreSettledWhenTheIndexesAreMade) {
  // The random suffix keeps runs at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("tavrimo-unique-" + store::RandomHex(6));
  std::filesystem::create_directories(dir);
  {
    auto store = store::Store::Open(dir, graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    auto seeded = (*store)->With([&](store::ModelStore& models) -> Result<json> {
      auto& db = models.db();
      // With the indexes in place the duplicates below could not be written, so they are dropped
      // first to get the older state.
      for (const char* index : {"ux_tenant_slug", "ux_request_display_id"})
        if (auto s = db.Exec(std::string("DROP INDEX \"") + index + "\""); !s) return s.error();
      const auto& tenant = *models.schema().FindModel("Tenant");
      const auto& request = *models.schema().FindModel("Request");
      // The order matters: "victim" is created first and is therefore the older agency, the one
      // that keeps the slug.
      for (const auto& [id, slug] : std::vector<std::pair<std::string, std::string>>{
               {"victim", "millbrook"}, {"squatter", "MillBrook"}}) {
        if (auto t = models.Create(tenant, id, {{"id", id}, {"name", id}, {"slug", slug}}); !t)
          return t.error();
      }
      for (const char* id : {"old-1", "old-2"}) {
        if (auto r = models.Create(request, "victim", {{"id", id}, {"displayId", "REQ-2026-0043"}});
            !r)
          return r.error();
      }
      return json(true);
    });
    ASSERT_TRUE(seeded.ok()) << seeded.error().message;
  }
  // The first store was closed at the end of the block above; opening the same folder again is
  // what settles the duplicates.
  auto reopened = store::Store::Open(dir, graphql::EmbeddedSchema());
  ASSERT_TRUE(reopened.ok()) << reopened.error().message;
  auto checked = (*reopened)->With([&](store::ModelStore& models) -> Result<json> {
    const auto& tenant = *models.schema().FindModel("Tenant");
    const auto& request = *models.schema().FindModel("Request");
    auto victim = models.Get(tenant, "victim", "victim");
    auto squatter = models.Get(tenant, "squatter", "squatter");
    auto old2 = models.Get(request, "victim", "old-2");
    // The checks below dereference all three results, so a failed read has to leave here.
    if (!victim || !squatter || !old2) return Error::Internal("read failed");
    EXPECT_EQ((**victim)["slug"], "millbrook");
    // The later agency loses its slug altogether; it is not given a changed one.
    EXPECT_TRUE((**squatter)["slug"].is_null());
    EXPECT_EQ((**old2)["displayId"], "REQ-2026-0043") << "the old record keeps its number";
    auto again = models.Create(request, "victim", {{"displayId", "REQ-2026-0043"}});
    EXPECT_FALSE(again.ok()) << "no new duplicate";
    return json(true);
  });
  EXPECT_TRUE(checked.ok()) << checked.error().message;
  // Closes the store before its folder is deleted.
  reopened->reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace tavrimo::testing
