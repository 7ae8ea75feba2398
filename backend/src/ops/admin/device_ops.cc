// Signed-in devices. A device is one sign-in of the user pool (one refresh-token family): the
// desktop app or a front-desk browser registers itself after signing in, and signing a device
// out ends that family at once, so neither its refresh token nor the access tokens issued from
// it work again. Which session a device is lives in a table of its own, never in the Device
// record that staff can list.
//
// Members rename and sign out their own devices; administrators any of the agency's.

#include "ops/admin/admin_support.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/roles.h"
#include "store/device_sessions.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxLabel = 120;

using store::DeviceSession;

Result<std::optional<DeviceSession>> FindBySession(OpEnv& env, const std::string& session_id) {
  return store::FindDeviceBySession(env.models.db(), env.caller.tenant_id, session_id);
}

Result<std::optional<DeviceSession>> FindByDevice(OpEnv& env, const std::string& device_id) {
  return store::FindDeviceSession(env.models.db(), env.caller.tenant_id, device_id);
}

bool IsAdmin(const CallContext& caller) { return roles::InSet(caller, "admin"); }

/// The device, when the caller may change it: an administrator any of the agency's, anyone
/// else only one they registered. Another agency's device is simply not found.
Result<json> LoadChangeableDevice(OpEnv& env, const std::string& device_id) {
  auto device = LoadInTenant(env, "Device", device_id);
  if (!device) return device.error();
  if (!IsAdmin(env.caller) && device->value("registeredBy", "") != env.caller.Actor())
    return Error::Unauthorized("Not Authorized: only an administrator changes another's device");
  return device;
}

Result<json> RegisterDevice(MemberAccounts& accounts, StagedEnv& env, const json& args) {
  auto label = ReadShortText(args, "label", "device name", kMaxLabel);
  if (!label) return label.error();
  std::string scope = TextArg(args, "installScope");
  if (scope.empty()) scope = "user";
  if (scope != "user" && scope != "machine")
    return Error::InvalidArgument("installScope must be user or machine");
  auto session = accounts.NewestSignIn(env.caller.user_id);
  if (!session) return session.error();
  if (!*session) return Error::InvalidArgument("a device registers from a signed-in session");
  const std::string session_id = **session;
  return env.transact([&](OpEnv& store) -> Result<json> {
    auto known = FindBySession(store, session_id);
    if (!known) return known.error();
    if (*known) {
      // The same sign-in registering again (a reload): it is the same device, seen now.
      auto seen = store.models.Update(store.Model("Device"), store.caller.tenant_id,
                                      {{"id", (*known)->device_id}, {"lastSeen", store::NowIso()}});
      if (!seen) return seen.error();
      return json(json{{"deviceId", (*known)->device_id}, {"registered", false}}.dump());
    }
    auto created = store.models.Create(store.Model("Device"), store.caller.tenant_id,
                                       {{"label", *label},
                                        {"registeredBy", store.caller.Actor()},
                                        {"installScope", scope},
                                        {"distinctUsersSeen", 1},
                                        {"lastSeen", store::NowIso()},
                                        {"revoked", false}});
    if (!created) return created.error();
    const std::string device_id = created->value("id", "");
    if (auto s = store::SaveDeviceSession(store.models.db(), store.caller.tenant_id,
                                          {device_id, store.caller.user_id, session_id});
        !s) {
      return s.error();
    }
    AuditEntry entry;
    entry.type = "device.registered";
    entry.desk = false;
    entry.payload = {{"deviceId", device_id}, {"label", *label}, {"installScope", scope}};
    if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
      return s.error();
    return json(json{{"deviceId", device_id}, {"registered", true}}.dump());
  });
}

Result<json> RenameDevice(OpEnv& env, const json& args) {
  const std::string id = TextArg(args, "deviceId");
  auto device = LoadChangeableDevice(env, id);
  if (!device) return device.error();
  if (device->value("revoked", json(false)) == json(true))
    return Error::InvalidArgument("this device is signed out; it can't be renamed");
  auto label = ReadShortText(args, "label", "device name", kMaxLabel);
  if (!label) return label.error();
  const json before = device->value("label", json(nullptr));
  if (before == json(*label)) return json(true);
  auto updated =
      env.models.Update(env.Model("Device"), env.caller.tenant_id, {{"id", id}, {"label", *label}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "device.renamed";
  entry.desk = false;
  entry.payload = {{"deviceId", id}, {"from", before}, {"to", *label}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

/// Ends the device's session first (outside the store lock: the pool keeps its own records),
/// then marks it revoked. Should the second step fail the device is still signed out, which is
/// the safe side; calling again finishes it.
Result<json> RevokeDevice(MemberAccounts& accounts, StagedEnv& env, const json& args) {
  const std::string id = TextArg(args, "deviceId");
  std::optional<DeviceSession> session;
  bool already = false;
  auto checked = env.transact([&](OpEnv& store) -> Result<json> {
    auto device = LoadChangeableDevice(store, id);
    if (!device) return device.error();
    already = device->value("revoked", json(false)) == json(true);
    auto found = FindByDevice(store, id);
    if (!found) return found.error();
    session = *found;
    return json(true);
  });
  if (!checked) return checked.error();
  if (already) return json(true);
  if (session) {
    if (auto s = accounts.EndSignIn(session->user_id, session->session_id); !s) return s.error();
  }
  auto marked = env.transact([&](OpEnv& store) -> Result<json> {
    auto device = LoadChangeableDevice(store, id);
    if (!device) return device.error();
    if (device->value("revoked", json(false)) == json(true)) return json(true);
    auto updated = store.models.Update(store.Model("Device"), store.caller.tenant_id,
                                       {{"id", id},
                                        {"revoked", true},
                                        {"revokedAt", store::NowIso()},
                                        {"revokedBy", store.caller.Actor()}});
    if (!updated) return updated.error();
    AuditEntry entry;
    entry.type = "device.revoked";
    entry.desk = false;
    entry.payload = {{"deviceId", id}, {"label", device->value("label", json(nullptr))}};
    if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
      return s.error();
    return json(true);
  });
  if (!marked) return marked.error();
  return json(true);
}

}  // namespace

void RegisterDeviceOps(OpRegistry& registry) { registry.Add("renameDevice", RenameDevice); }

void RegisterAccountOps(OpRegistry& registry, MemberAccounts& accounts) {
  RegisterInviteOp(registry, accounts);
  registry.AddStaged("registerDevice", [&accounts](StagedEnv& env, const json& args) {
    return RegisterDevice(accounts, env, args);
  });
  registry.AddStaged("revokeDevice", [&accounts](StagedEnv& env, const json& args) {
    return RevokeDevice(accounts, env, args);
  });
}

}  // namespace tavrimo::ops
