#include "ops/model/record_rules.h"

#include <set>

#include "ops/admin/tenant_policy_rules.h"
#include "ops/shared/permissions.h"
#include "ops/shared/roles.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;
using graphql::RootFieldKind;

/// The first key of `input` (besides `id`) outside `allowed`, or empty.
std::string FirstFieldOutside(const json& input, const std::set<std::string>& allowed) {
  for (const auto& [key, _] : input.items()) {
    if (key != "id" && allowed.count(key) == 0) return key;
  }
  return "";
}

/// A request is the legal record: the interface changes it only through the clock, status and
/// hold operations. The one plain update it makes is flagging an appeal.
Status RequestRules(RootFieldKind kind, const json& input) {
  if (kind != RootFieldKind::kUpdate) return Status::Ok();
  if (auto other = FirstFieldOutside(input, {"appealed"}); !other.empty())
    return NotAuthorizedToAccess(other, "Request");
  return Status::Ok();
}

/// Profiles are created and counted at intake; any acting member may keep notes on them (the
/// table lets every acting member update, so other fields need an intake role).
Status RequesterRules(const CallContext& caller, RootFieldKind kind, const json& input,
                      const std::string& field) {
  const bool notes_only =
      kind == RootFieldKind::kUpdate && FirstFieldOutside(input, {"notes"}).empty();
  if (notes_only || roles::MayIntake(caller)) return Status::Ok();
  return NotAuthorizedToAccess(field, "Mutation");
}

/// Who a membership belongs to and in which agency are set when it is created and never
/// change: moving a membership to another user's id would hand that user's sign-in to this
/// agency.
Status MembershipRules(RootFieldKind kind, const json& input) {
  if (kind != RootFieldKind::kUpdate) return Status::Ok();
  for (const char* fixed : {"userId", "tenantId"}) {
    if (input.contains(fixed)) return NotAuthorizedToAccess(fixed, "Membership");
  }
  return Status::Ok();
}

Status FeeRules(RootFieldKind kind, const json& input) {
  if (kind == RootFieldKind::kDelete) return Status::Ok();
  static const std::set<std::string> kStatuses = {"pending", "demanded", "paid", "waived"};
  if (auto it = input.find("status"); it != input.end() && !it->is_null()) {
    if (!it->is_string() || kStatuses.count(it->get<std::string>()) == 0) {
      return Error::InvalidArgument("unknown fee status: " +
                                    (it->is_string() ? it->get<std::string>() : it->dump()));
    }
  }
  if (auto it = input.find("amountCents");
      it != input.end() && it->is_number_integer() && it->get<std::int64_t>() < 0) {
    return Error::InvalidArgument("amountCents must not be negative");
  }
  return Status::Ok();
}

}  // namespace

Status CheckRecordRules(const CallContext& caller, const graphql::ModelInfo& model,
                        RootFieldKind kind, const json& input, const std::string& field) {
  if (model.name == "Request") return RequestRules(kind, input);
  if (model.name == "Requester") return RequesterRules(caller, kind, input, field);
  if (model.name == "Membership") return MembershipRules(kind, input);
  if (model.name == "Fee") return FeeRules(kind, input);
  if (model.name == "Tenant" && kind != RootFieldKind::kDelete) return CheckTenantPolicy(input);
  return Status::Ok();
}

}  // namespace tavrimo::ops
