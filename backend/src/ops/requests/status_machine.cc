/*
 * Answers whether a request or work order may move from one status to another, using a table
 * parsed once from embedded JSON. ReadTable turns each machine's part into a map from status to
 * allowed targets, Loaded keeps both for the life of the program, and Moves picks one by kind.
 * Statuses passed in are converted with StoredSpelling, as the table's own entries were, so both
 * spellings match. File states are a separate fixed list.
 */
#include "ops/requests/status_machine.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;
using Table = std::map<std::string, std::set<std::string>, std::less<>>;  // stored spelling

struct Machines {
  Table request;
  Table work_order;
};

Table ReadTable(const json& doc, const char* kind) {
  const auto found = doc.find(kind);
  if (found == doc.end() || !found->is_object())
    throw std::logic_error(std::string("status table lacks ") + kind);
  Table table;
  for (const auto& [from, moves] : found->items()) {
    // Indexing creates the row even when the list of moves is empty. Such a row is what makes a
    // status terminal, and it lets other statuses name it as a target.
    auto& targets = table[StoredSpelling(from)];
    for (const auto& to : moves) targets.insert(StoredSpelling(to.get<std::string>()));
  }
  // Every target must itself be a status of the machine, or a move would lead nowhere.
  for (const auto& [from, targets] : table) {
    for (const auto& to : targets) {
      if (table.count(to) == 0)
        throw std::logic_error("status table: " + from + " moves to unknown " + to);
    }
  }
  return table;
}

const Machines& Loaded() {
  // The table is compiled in; a malformed one is a build defect, caught by the first test.
  static const Machines machines = [] {
    const json doc = json::parse(EmbeddedStatusTableText());
    return Machines{ReadTable(doc, "request"), ReadTable(doc, "workOrder")};
  }();
  return machines;
}

const Table& Moves(MachineKind kind) {
  return kind == MachineKind::kRequest ? Loaded().request : Loaded().work_order;
}

std::string KindName(MachineKind kind) {
  return kind == MachineKind::kRequest ? "request" : "workOrder";
}

TransitionCheck RefusedMove(std::string reason) { return {false, false, std::move(reason)}; }

}  // namespace

std::string StoredSpelling(std::string_view status) {
  std::string out(status);
  for (char& c : out) {
    if (c == '-') c = '_';
  }
  return out;
}

bool IsKnownStatus(MachineKind kind, std::string_view status) {
  return Moves(kind).count(StoredSpelling(status)) != 0;
}

// An unknown status also answers false, so false doesn't show that the status exists.
bool IsTerminalStatus(MachineKind kind, std::string_view status) {
  auto it = Moves(kind).find(StoredSpelling(status));
  return it != Moves(kind).end() && it->second.empty();
}

TransitionCheck EvaluateTransition(MachineKind kind, std::string_view from, std::string_view to,
                                   bool force) {
  const auto& moves = Moves(kind);
  const std::string f = StoredSpelling(from);
  const std::string t = StoredSpelling(to);
  const auto from_moves = moves.find(f);
  if (from_moves == moves.end())
    return RefusedMove("unknown " + KindName(kind) + " status: " + std::string(from));
  if (moves.count(t) == 0)
    return RefusedMove("unknown " + KindName(kind) + " status: " + std::string(to));
  // Compared after conversion, so "in-progress" → "in_progress" is a no-op. This test and the two
  // before it come ahead of `force`, which therefore can't bring in an unknown status or repeat
  // the current one.
  if (f == t) return RefusedMove("no-op transition (from === to)");
  if (from_moves->second.count(t) != 0) return {true, false, ""};
  if (!force) {
    return RefusedMove("illegal " + KindName(kind) + " transition " + std::string(from) + " → " +
                       std::string(to));
  }
  const bool terminal = from_moves->second.empty();
  if (kind == MachineKind::kRequest) {
    // Closed is named outright, whether or not the table gives it moves. Other terminal request
    // statuses can be left by force, though not into withdrawn.
    if (f == "closed") return RefusedMove("closed is final; cannot force out of closed");
    if (t == "withdrawn" && terminal)
      return RefusedMove("withdrawn is only reachable from a live state");
    return {true, true, ""};
  }
  // Work orders have a stricter rule: no terminal status can be left, even by force.
  if (terminal)
    return RefusedMove("work order " + std::string(from) +
                       " is terminal; re-chase creates a new order");
  return {true, true, ""};
}

Status CheckTransition(MachineKind kind, std::string_view from, std::string_view to) {
  // `force` stays at its default of false, so a forced move never passes here.
  TransitionCheck check = EvaluateTransition(kind, from, to);
  if (!check.ok) return Error::InvalidArgument(std::move(check.reason));
  return Status::Ok();
}

bool IsKnownFileState(std::string_view state) {
  static const std::set<std::string, std::less<>> kStates = {"internal_pending_review",
                                                             "cleared",
                                                             "needs_redaction",
                                                             "locked_internal",
                                                             "redacted",
                                                             "withheld",
                                                             "discarded"};
  // Matched exactly, without StoredSpelling: "needs_redaction" is known here, "needs-redaction" is
  // not.
  return kStates.count(state) != 0;
}

}  // namespace tavrimo::ops
