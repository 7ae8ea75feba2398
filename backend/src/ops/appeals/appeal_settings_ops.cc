// The address the appeals checklist writes its state copies to is the agency's own setting: the
// committee has changed its address before, and an agency may be told to use another one. The
// address ends up in a mail link, so only one plain address is stored.

#include <regex>

#include "ops/admin/admin_support.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxAddress = 254;

bool IsPlainAddress(const std::string& address) {
  // One mailbox: no display name, no list, no spaces or characters that end a mail-link part.
  static const std::regex kAddress(
      R"(^[A-Za-z0-9.!#$%&'*+/=^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
      R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$)");
  return address.size() <= kMaxAddress && std::regex_match(address, kAddress);
}

/// A blank address clears the setting (the interface then offers the committee's published
/// address); anything else must be one plain address.
Result<json> SetStateCopyAddress(OpEnv& env, const json& args) {
  if (auto it = args.find("email"); it != args.end() && !it->is_null() && !it->is_string())
    return Error::InvalidArgument("email must be text");
  const std::string email = Trimmed(TextArg(args, "email"));
  if (!email.empty() && !IsPlainAddress(email))
    return Error::InvalidArgument("the state copy address must be one email address");
  auto tenant = LoadOwnTenant(env);
  if (!tenant) return tenant.error();
  const json value = email.empty() ? json(nullptr) : json(email);
  if (tenant->value("stateCopyEmail", json(nullptr)) == value) return json(true);
  auto updated = env.models.Update(env.Model("Tenant"), env.caller.tenant_id,
                                   {{"id", env.caller.tenant_id}, {"stateCopyEmail", value}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "settings.state-copy-address";
  entry.desk = false;
  entry.payload = {{"stateCopyEmail", value}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

void RegisterAppealSettingsOps(OpRegistry& registry) {
  registry.Add("setStateCopyAddress", SetStateCopyAddress);
}

}  // namespace tavrimo::ops
