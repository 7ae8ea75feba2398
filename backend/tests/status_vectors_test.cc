// Runs the shared status-move vectors in testdata/status against the backend's status machines
// (the interface's tests run the same file), and checks the compiled-in table itself.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "ops/requests/status_machine.h"
#include "ops/review/file_decisions.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// The path is taken from the test data directory set at build time. A missing file is reported by
// name first, and the parse of the empty stream then throws, which fails the test instead of
// giving it nothing to check.
json LoadVectors(const std::string& relative) {
  std::ifstream in(std::string(TAVRIMO_TESTDATA_DIR) + "/" + relative);
  EXPECT_TRUE(in.good()) << relative;
  return json::parse(in);
}

// Anything other than "request" is taken as a work order.
MachineKind KindOf(const json& c) {
  return c["kind"] == "request" ? MachineKind::kRequest : MachineKind::kWorkOrder;
}

TEST(StatusVectors, Transitions) {
  const json vectors = LoadVectors("status/transitions.json");
  // An empty list would let the loop pass without checking a single move.
  ASSERT_FALSE(vectors["transitions"].empty());
  for (const auto& c : vectors["transitions"]) {
    const TransitionCheck got =
        EvaluateTransition(KindOf(c), c["from"].get<std::string>(), c["to"].get<std::string>(),
                           c.value("force", false));
    // Built to the shape of the vectors: "forced" appears only when true and "reason" only on a
    // refusal. The comparison is of whole objects, so an unexpected extra key fails as surely as a
    // wrong value.
    json actual = {{"ok", got.ok}};
    if (got.forced) actual["forced"] = true;
    if (!got.ok) actual["reason"] = got.reason;
    EXPECT_EQ(actual, c["expected"]) << c["name"];
  }
}

TEST(StatusVectors, TerminalStatuses) {
  const json vectors = LoadVectors("status/transitions.json");
  ASSERT_FALSE(vectors["terminal"].empty());
  for (const auto& c : vectors["terminal"]) {
    EXPECT_EQ(IsTerminalStatus(KindOf(c), c["status"].get<std::string>()),
              c["expected"].get<bool>())
        << c["kind"] << " " << c["status"];
  }
}

TEST(StatusTable, IsTheSharedFileSpelledAsStored) {
  // The compiled-in text is the shared file, and every status in it is spelled as stored.
  std::ifstream in(std::string(TAVRIMO_TESTDATA_DIR) + "/../backend/schema/status-machines.json");
  // Reads the file as raw characters, so even a change of white space makes it differ from the
  // compiled-in text. The extra parentheses keep the line from being read as a function
  // declaration.
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(EmbeddedStatusTableText(), file);
  const json table = json::parse(EmbeddedStatusTableText());
  for (const char* kind : {"request", "workOrder"}) {
    // Each status maps to the list of statuses it may move to, and both sides are searched for
    // hyphens because stored names use underscores.
    for (const auto& [from, moves] : table[kind].items()) {
      EXPECT_EQ(from.find('-'), std::string::npos) << from;
      for (const auto& to : moves)
        EXPECT_EQ(to.get<std::string>().find('-'), std::string::npos) << to;
    }
  }
  EXPECT_EQ(StoredSpelling("expired-rerouted"), "expired_rerouted");
  // A hyphenated name is recognised as its stored form, but only for the right machine:
  // in_progress exists for work orders and not for requests.
  EXPECT_TRUE(IsKnownStatus(MachineKind::kWorkOrder, "in-progress"));
  EXPECT_FALSE(IsKnownStatus(MachineKind::kRequest, "in_progress"));
}

TEST(StatusTable, FileDecisionsReadEitherSpellingOfAnOlderRow) {
  // A review state written by an older version with hyphens is the same state.
  const struct {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"internal_pending_review", "needs_redaction", true},
      {"internal-pending-review", "needs_redaction", true},
      {"needs-redaction", "internal_pending_review", true},
      {"needs_redaction", "cleared", false},
      {"cleared", "withheld", false},
      {"withheld", "internal-pending-review", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsFileDecisionMove(c.from, c.to), c.allowed) << c.from << " → " << c.to;
}

}  // namespace
}  // namespace tavrimo::ops
