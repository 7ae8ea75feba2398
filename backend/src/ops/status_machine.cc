/*
 * Holds the request and work-order status tables and answers whether a status exists, whether it
 * is final and whether a move is allowed. Each table maps a status to the set it may move to, so a
 * status is known when it is a key and terminal when its set is empty. A new status therefore
 * needs a key of its own even if nothing follows it.
 */
#include "ops/status_machine.h"

#include <map>
#include <set>
#include <string>

namespace tavrimo::ops {
namespace {

using Table = std::map<std::string, std::set<std::string>, std::less<>>;

const Table& Moves(MachineKind kind) {
  // Withdrawal and deflection stay open until the response; a responded request can only close.
  static const Table kRequest = {
      {"intake", {"routed", "withdrawn", "deflected"}},
      {"routed", {"assembling", "withdrawn", "deflected"}},
      {"assembling", {"responded", "withdrawn", "deflected"}},
      {"responded", {"closed"}},
      {"closed", {}},
      {"withdrawn", {}},
      {"deflected", {}},
  };
  static const Table kWorkOrder = {
      {"routed", {"acknowledged", "in_progress", "returned", "bounced", "recalled", "expired_rerouted"}},
      {"acknowledged", {"in_progress", "returned", "bounced", "recalled"}},
      {"in_progress", {"returned", "bounced", "recalled"}},
      {"returned", {}},
      {"bounced", {}},
      {"recalled", {}},
      {"expired_rerouted", {}},
  };
  return kind == MachineKind::kRequest ? kRequest : kWorkOrder;
}

std::string KindName(MachineKind kind) { return kind == MachineKind::kRequest ? "request" : "workOrder"; }

}  // namespace

bool IsKnownStatus(MachineKind kind, std::string_view status) { return Moves(kind).count(status) != 0; }

bool IsTerminalStatus(MachineKind kind, std::string_view status) {
  // An unknown status also gives false, so false alone does not mean that moves remain.
  auto it = Moves(kind).find(status);
  return it != Moves(kind).end() && it->second.empty();
}

Status CheckTransition(MachineKind kind, std::string_view from, std::string_view to) {
  const auto& moves = Moves(kind);
  if (moves.count(from) == 0) return Error::InvalidArgument("unknown " + KindName(kind) + " status: " + std::string(from));
  if (moves.count(to) == 0) return Error::InvalidArgument("unknown " + KindName(kind) + " status: " + std::string(to));
  if (from == to) return Error::InvalidArgument("no-op transition (from === to)");
  // Both statuses are known keys by now, so find cannot miss. The inner sets have no transparent
  // comparator, hence the string built for the lookup.
  if (moves.find(from)->second.count(std::string(to)) == 0) {
    return Error::InvalidArgument("illegal " + KindName(kind) + " transition " + std::string(from) + " → " +
                                  std::string(to));
  }
  return Status::Ok();
}

bool IsKnownFileState(std::string_view state) {
  static const std::set<std::string, std::less<>> kStates = {
      "internal_pending_review", "cleared", "needs_redaction", "locked_internal", "redacted", "withheld", "discarded"};
  return kStates.count(state) != 0;
}

}  // namespace tavrimo::ops
