// A department's work order moving through its status machine. Every move carries the status
// the caller saw; the department's own moves (acknowledge, start, return, send back) are open to
// its responders, the officer's (recall, expire) to those who route.

#include <set>

#include "ops/registrations.h"
#include "ops/requests/status_machine.h"
#include "ops/routing/route_ops.h"
#include "ops/shared/desk_notices.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/roles.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Counted in bytes, so text with non-ASCII letters reaches it in fewer characters.
constexpr std::size_t kMaxNoteBytes = 4000;

// One file is enough to answer, so only one is asked for. Discarded files do not count as
// attached.
Result<bool> HasLiveFiles(OpEnv& env, const std::string& work_order_id) {
  store::ListRequest list;
  list.model = &env.Model("FileNode");
  list.filter = {{"workOrderId", {{"eq", work_order_id}}}, {"state", {{"ne", "discarded"}}}};
  list.limit = 1;
  auto page = env.models.List(env.caller.tenant_id, list);
  if (!page) return page.error();
  return !page->items.empty();
}

// Trimming comes first, so a note of blanks counts as missing and outer blanks do not count
// towards the limit. A note of exactly 4000 bytes passes.
Result<std::string> Note(const json& args, const char* field, const char* missing) {
  std::string note = Trimmed(TextArg(args, field));
  if (note.empty()) return Error::InvalidArgument(missing);
  if (note.size() > kMaxNoteBytes)
    return Error::InvalidArgument(std::string(field) + " is too long");
  return note;
}

// The checks run from the caller's view of the status, through the right to make the move and the
// status machine, to the notes the target status needs. Nothing is written until all of them pass,
// and only the fields gathered in changes are sent to the store.
Result<json> TransitionWorkOrder(OpEnv& env, const json& args) {
  const std::string id = TextArg(args, "workOrderId");
  const std::string expected = StoredSpelling(TextArg(args, "expectedStatus"));
  const std::string to = StoredSpelling(TextArg(args, "to"));
  // Only a JSON true forces; a missing field, null or the string "true" does not.
  const bool force = args.value("force", json(nullptr)) == json(true);
  auto order = LoadInTenant(env, "WorkOrder", id);
  if (!order) return order.error();
  // The raw value is kept for the conditional update below, because current turns a null status
  // into an empty string and would no longer equal what is stored.
  const json stored = (*order)["status"];
  const std::string current = stored.is_string() ? stored.get<std::string>() : "";
  if (current != expected) {
    return Error::Conflict("version conflict: work order status is " +
                           (current.empty() ? std::string("unset") : current) + ", expected " +
                           expected);
  }
  static const std::set<std::string> kOfficerMoves = {"recalled", "expired_rerouted"};
  // Forcing needs the routing right whatever the target status, so a responder cannot use it to
  // get past the status machine.
  if ((kOfficerMoves.count(to) != 0 || force) && !roles::MayRoute(env.caller)) {
    return Error::Unauthorized("Not Authorized to move a work order to " + to);
  }
  const TransitionCheck check = EvaluateTransition(MachineKind::kWorkOrder, current, to, force);
  if (!check.ok) return Error::InvalidArgument(check.reason);

  json changes = {{"status", to}};
  // A return needs one of two statements: where the department searched if nothing was found, or
  // that all its records are attached. noResponsiveRecords is written in both cases, as true or
  // false.
  if (to == "returned") {
    const bool none_found = args.value("noResponsiveRecords", json(nullptr)) == json(true);
    changes["noResponsiveRecords"] = none_found;
    if (none_found) {
      auto note = Note(args, "whereSearchedAttestation",
                       "say where you searched before certifying that no records were found");
      if (!note) return note.error();
      changes["whereSearchedAttestation"] = *note;
    } else {
      auto note = Note(args, "recordsProvidedAttestation",
                       "confirm that all your records are attached before returning");
      if (!note) return note.error();
      changes["recordsProvidedAttestation"] = *note;
    }
  } else if (to == "bounced") {
    // Sending back is for work that belongs elsewhere, so it is refused once a live file hangs on
    // the order. This is checked before the reason, so that error comes first if both are wrong.
    auto attached = HasLiveFiles(env, id);
    if (!attached) return attached.error();
    if (*attached) {
      return Error::InvalidArgument(
          "records are already attached to this work order; it can no longer be sent back");
    }
    auto note = Note(args, "bounceReason", "say why this isn't for your department");
    if (!note) return note.error();
    changes["bounceReason"] = *note;
  }
  // The update is tied to the status read above. The earlier comparison alone would not cover a
  // move made by someone else between that read and this write.
  auto updated = env.models.UpdateIf(env.Model("WorkOrder"), env.caller.tenant_id, id, "status",
                                     stored, changes);
  if (!updated) return updated.error();
  // Comes after the update because it takes the updated record, along with the status it left and
  // the one it entered.
  if (auto s = NoteWorkOrderTransitioned(env, *updated, current, to); !s) return s.error();
  return json(true);
}

}  // namespace

void RegisterWorkOrderOps(OpRegistry& registry) {
  registry.Add("transitionWorkOrder", TransitionWorkOrder);
}

}  // namespace tavrimo::ops
