/*
 * Creates a department's work order for a request and works out its internal due date.
 * CreateRoutedWorkOrder checks the department, reads the request's existing orders through
 * WorkOrdersOf, picks the sequence number and takes the date from InternalDueFor, then stores,
 * audits and announces the order. It does not check the request's own status; RequireRoutable does
 * that and has to be called separately.
 */
#include "ops/routing/work_order_routing.h"

#include "clock/business_calendar.h"
#include "clock/calendar_date.h"
#include "ops/requests/status_machine.h"
#include "ops/shared/audit.h"
#include "ops/shared/desk_notices.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

// The substantive date wins over the initial one. A field that is missing, not a string or not a
// valid date is passed over, so a bad first date falls back to the second.
std::optional<std::string> LegalDeadline(const json& request) {
  for (const char* field : {"substantiveResponseDue", "initialResponseDue"}) {
    auto it = request.find(field);
    if (it != request.end() && it->is_string() && clock::ParseDate(it->get<std::string>()))
      return it->get<std::string>();
  }
  return std::nullopt;
}

// Counts back kInternalDueLeadDays business days from the legal deadline on the tenant's calendar.
// No legal deadline gives an empty result, not an error.
Result<std::optional<std::string>> InternalDueFor(OpEnv& env, const json& request) {
  const auto legal = LegalDeadline(request);
  if (!legal) return std::optional<std::string>();
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  auto calendar = clock::BusinessCalendar::FromTenant(*tenant ? **tenant : json::object());
  // Dereferenced without a test because LegalDeadline returns only text that ParseDate accepted.
  const auto day = *clock::ParseDate(*legal);
  return std::optional<std::string>(
      clock::FormatDate(calendar.SubtractBusinessDays(day, kInternalDueLeadDays)));
}

// "routed" is accepted too, so more departments can be added after the first. A missing status is
// refused and reported as "unset".
Status RequireRoutable(const json& request) {
  const json status = request.value("status", json(nullptr));
  if (status == "intake" || status == "routed") return Status::Ok();
  return Error::InvalidArgument("a request in status " +
                                (status.is_string() ? status.get<std::string>() : "unset") +
                                " cannot be sent to departments");
}

// Reads page after page until no token comes back. Stopping at the first page could miss an open
// order or a higher sequence number.
Result<std::vector<json>> WorkOrdersOf(OpEnv& env, const std::string& request_id) {
  std::vector<json> orders;
  store::ListRequest list;
  list.model = &env.Model("WorkOrder");
  list.filter = {{"requestId", {{"eq", request_id}}}};
  list.limit = store::kMaxListLimit;
  do {
    auto page = env.models.List(env.caller.tenant_id, list);
    if (!page) return page.error();
    for (auto& item : page->items) orders.push_back(std::move(item));
    list.next_token = page->next_token;
  } while (list.next_token);
  return orders;
}

Result<json> CreateRoutedWorkOrder(OpEnv& env, const json& request, const RouteOrder& order) {
  if (auto dept = LoadInTenant(env, "Department", order.dept_id); !dept) return dept.error();
  const std::string request_id = request["id"];
  auto orders = WorkOrdersOf(env, request_id);
  if (!orders) return orders.error();
  // Numbers run per department within a request. If its earlier orders, 1 and 2, have both ended,
  // the new one gets 3; a department without earlier orders gets 1.
  std::int64_t sequence = 1;
  for (const auto& existing : *orders) {
    if (existing.value("deptId", json(nullptr)) != json(order.dept_id)) continue;
    // An order without a readable status counts as open and blocks a new one.
    const json status = existing.value("status", json(nullptr));
    if (!status.is_string() ||
        !IsTerminalStatus(MachineKind::kWorkOrder, status.get<std::string>()))
      return Error::InvalidArgument("department " + order.dept_id +
                                    " already has an open work order for this request");
    const json seq = existing.value("sequence", json(nullptr));
    if (seq.is_number_integer()) sequence = std::max(sequence, seq.get<std::int64_t>() + 1);
  }
  auto due = InternalDueFor(env, request);
  if (!due) return due.error();
  json input = {{"requestId", request_id},
                {"deptId", order.dept_id},
                {"sequence", sequence},
                {"status", "routed"},
                {"internalDue", *due ? json(**due) : json(nullptr)}};
  // Return instructions are added only when given, whereas internalDue is stored as null when
  // there is no deadline.
  if (!order.return_spec_instructions.is_null())
    input["returnSpecInstructions"] = order.return_spec_instructions;
  if (!order.return_spec_json.is_null()) input["returnSpecJson"] = order.return_spec_json;
  auto created = env.models.Create(env.Model("WorkOrder"), env.caller.tenant_id, input);
  if (!created) return created.error();
  // Written after the create because the entry needs the new order's id.
  AuditEntry entry{
      "request.routed",
      request_id,
      (*created)["id"],
      "",
      "",
      {{"deptId", order.dept_id}, {"sequence", sequence}, {"internalDue", input["internalDue"]}},
      false};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  // The empty string stands for the earlier status, as a new order has none.
  if (auto s = NoteWorkOrderTransitioned(env, *created, "", "routed"); !s) return s.error();
  return created;
}

}  // namespace tavrimo::ops
