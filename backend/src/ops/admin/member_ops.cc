// People and their roles. Invitations create the sign-in account in the user pool (which mails
// the temporary password through the outbox or the mail relay) and its `invited` membership;
// the invited person's first sign-in makes them choose their own password. No password passes
// through here: the pool generates, hashes and mails it.
//
// Rules every change keeps: only the agency's own members and departments are touched; roles
// are the system's known roles; the agency always keeps at least one active administrator.

#include <algorithm>
#include <set>

#include "core/ascii.h"
#include "mail/address.h"
#include "ops/admin/admin_support.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/permissions.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// KeepsAnAdministrator looks for this role on the membership being changed and on the agency's
// other memberships.
constexpr const char* kAdminRole = "tenant-admin";
constexpr std::size_t kMaxDisplayName = 200;
constexpr std::size_t kMaxScope = 500;

/// Known roles, without repeats, in the order given.
Result<std::vector<std::string>> ReadRoles(const json& args) {
  // An empty list is not an error here: ReadInvite lets a resend go without roles, while
  // SetMembership refuses an empty list itself.
  auto roles = TextListArg(args, "roles", 16);
  if (!roles) return roles.error();
  const auto* known = PermissionTable::Embedded().RoleSet("staff");
  std::vector<std::string> out;
  for (const auto& role : *roles) {
    // If the embedded table has no such set, the pointer is null and whatever role was given is
    // refused as unknown.
    if (known == nullptr || std::find(known->begin(), known->end(), role) == known->end())
      return Error::InvalidArgument("unknown role: " + CutUtf8(role, 60));
    if (std::find(out.begin(), out.end(), role) == out.end()) out.push_back(role);
  }
  return out;
}

/// Department ids of the caller's agency, without repeats. Another agency's id is refused the
/// same way as an id that does not exist.
Result<std::vector<std::string>> ReadScope(OpEnv& env, const json& args) {
  auto scope = TextListArg(args, "deptScope", kMaxScope);
  if (!scope) return scope.error();
  std::vector<std::string> out;
  for (const auto& id : *scope) {
    // A repeat is dropped before the lookup, so an id listed twice costs one RequireInTenant call
    // and appears once in the result.
    if (std::find(out.begin(), out.end(), id) != out.end()) continue;
    if (auto s = RequireInTenant(env, "Department", json(id)); !s) return s.error();
    out.push_back(id);
  }
  return out;
}

// Reads the agency's memberships and compares addresses without regard to ASCII case. The stored
// address is trimmed here but `email` is not, so the caller passes it trimmed, as ReadInvite does.
// Returns the first match, or an empty optional when there is none; a membership whose email is
// not text is passed over.
Result<std::optional<json>> FindMemberByEmail(OpEnv& env, const std::string& email) {
  auto members = ListAllInTenant(env, "Membership");
  if (!members) return members.error();
  const std::string wanted = AsciiLower(email);
  for (auto& member : *members) {
    const json& stored = member["email"];
    if (stored.is_string() && AsciiLower(Trimmed(stored.get<std::string>())) == wanted)
      return std::optional<json>(std::move(member));
  }
  return std::optional<json>();
}

/// Ok unless `changed` (the membership after the change) leaves the agency without an active
/// administrator.
Status KeepsAnAdministrator(OpEnv& env, const json& before, const json& after) {
  const auto active_admin = [](const json& m) {
    return HoldsRole(m, kAdminRole) && MembershipStatus(m) == "active";
  };
  // Only a change that takes away an active administrator can break the rule, so other changes
  // return before the agency's memberships are read.
  if (!active_admin(before) || active_admin(after)) return Status::Ok();
  auto members = ListAllInTenant(env, "Membership");
  if (!members) return members.error();
  const std::string id = before.value("id", "");
  // The listing still shows this membership as it was before the change, so its own id is left
  // out; otherwise the last administrator would count as the other one.
  const bool another = std::any_of(members->begin(), members->end(), [&](const json& m) {
    return m.value("id", "") != id && active_admin(m);
  });
  if (another) return Status::Ok();
  return Error::InvalidArgument(
      "the agency needs at least one active administrator — make someone else an administrator "
      "first");
}

// The result is a JSON string holding the serialized object, not the object itself, so the reader
// must parse that text to reach the fields.
json InviteReply(bool already_member, bool can_resend, const std::string& status, bool email_sent) {
  return json(json{{"alreadyMember", already_member},
                   {"canResend", can_resend},
                   {"status", status},
                   {"emailSent", email_sent}}
                  .dump());
}

// ReadInvite fills everything except `scope`, which needs the store and is set in InviteUser's
// first transaction. An empty `display_name` means none was given.
struct InviteInput {
  std::string email, display_name;
  std::vector<std::string> roles, scope;
  bool resend = false;
};

// Checks whatever can be judged without the store, so bad input is refused before InviteUser opens
// a transaction or calls the user pool.
Result<InviteInput> ReadInvite(const json& args) {
  InviteInput in;
  in.email = Trimmed(TextArg(args, "email"));
  if (auto s = mail::CheckHeaderText("email", in.email); !s) return s.error();
  if (in.email.empty()) return Error::InvalidArgument("enter the person's email address");
  if (in.email.size() > 254 || !mail::IsPlainAddress(in.email))
    return Error::InvalidArgument("that doesn't look like an email address");
  // Only a JSON true asks for a resend; a missing value, the text "true" or the number 1 reads as
  // false.
  in.resend = args.value("resend", json(false)) == json(true);
  // A null or blank name counts as not given rather than as an error, and InviteUser then skips
  // its membership update.
  if (args.contains("displayName") && !args["displayName"].is_null() &&
      !Trimmed(TextArg(args, "displayName")).empty()) {
    auto name = ReadShortText(args, "displayName", "display name", kMaxDisplayName);
    if (!name) return name.error();
    in.display_name = *name;
  }
  auto roles = ReadRoles(args);
  if (!roles) return roles.error();
  in.roles = *roles;
  // A resend goes to a membership that already has its roles, so the list may be empty there.
  // Roles that are given must still be known ones.
  if (!in.resend && in.roles.empty()) return Error::InvalidArgument("choose at least one role");
  return in;
}

// Works in stages because MemberAccounts must be called with no store lock held: one transaction
// checks the input against the store, the pool call follows outside it, and a second transaction
// writes the audit entry. A resend and a new invitation both follow this shape.
Result<json> InviteUser(MemberAccounts& accounts, StagedEnv& env, const json& args) {
  auto input = ReadInvite(args);
  if (!input) return input.error();
  InviteInput in = std::move(input).value();

  // Filled inside the transaction and read after it ends, which is why they are declared out here
  // and captured by reference.
  std::string agency;
  std::optional<json> existing;
  auto checked = env.transact([&](OpEnv& store) -> Result<json> {
    auto tenant = LoadOwnTenant(store);
    if (!tenant) return tenant.error();
    agency = tenant->value("name", "your agency");
    auto scope = ReadScope(store, args);
    if (!scope) return scope.error();
    in.scope = *scope;
    auto found = FindMemberByEmail(store, in.email);
    if (!found) return found.error();
    existing = *found;
    return json(true);
  });
  if (!checked) return checked.error();

  if (existing) {
    const std::string status = MembershipStatus(*existing);
    const bool pending = status == "invited";
    // Inviting someone who is already a member is answered, not refused: nothing is written or
    // mailed, and `canResend` is true only while the membership is still `invited`.
    if (!in.resend) return InviteReply(true, pending, status, false);
    if (!pending)
      return Error::InvalidArgument(in.email + " is not waiting on an invitation (" + status + ")");
    const std::string user_id = existing->value("userId", "");
    // The audit entry comes after this call succeeds, so a resend the pool refuses leaves no
    // entry.
    if (auto s = accounts.ResendTemporaryPassword(user_id, agency); !s) return s.error();
    auto audited = env.transact([&](OpEnv& store) -> Result<json> {
      AuditEntry entry;
      entry.type = "member.invitation-resent";
      entry.desk = false;
      entry.payload = {{"membershipId", existing->value("id", "")}, {"email", in.email}};
      if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
        return s.error();
      return json(true);
    });
    if (!audited) return audited.error();
    return InviteReply(true, true, status, true);
  }
  // A resend never turns into a first invitation, for which the roles could be missing.
  if (in.resend) return Error::NotFound("no pending invitation for " + in.email);

  // One sign-in belongs to one agency: an address that already signs in elsewhere cannot be
  // added here (it would silently move that person's account).
  auto account = accounts.FindUserId(in.email);
  if (!account) return account.error();
  if (*account)
    return Error::Conflict(in.email + " already has a Tavrimo sign-in with another agency");

  auto invited =
      accounts.Invite(Invitation{env.caller.tenant_id, agency, in.email, in.roles, in.scope});
  if (!invited) return invited.error();
  auto recorded = env.transact([&](OpEnv& store) -> Result<json> {
    // Invitation has no field for the display name, so it is written afterwards to the membership
    // the pool has just created.
    if (!in.display_name.empty()) {
      auto updated =
          store.models.Update(store.Model("Membership"), store.caller.tenant_id,
                              {{"id", invited->membership_id}, {"displayName", in.display_name}});
      if (!updated) return updated.error();
    }
    AuditEntry entry;
    entry.type = "member.invited";
    entry.desk = false;
    entry.payload = {{"membershipId", invited->membership_id},
                     {"email", in.email},
                     {"roles", in.roles},
                     {"deptScope", in.scope},
                     {"emailSent", invited->email_sent}};
    if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
      return s.error();
    return json(true);
  });
  if (!recorded) return recorded.error();
  return InviteReply(false, false, "invited", invited->email_sent);
}

// Builds `changes` from the arguments that are present and not null, checks the membership as it
// would look afterwards, then stores and audits only those fields.
Result<json> SetMembership(OpEnv& env, const json& args) {
  const std::string id = TextArg(args, "membershipId");
  auto loaded = LoadInTenant(env, "Membership", id);
  if (!loaded) return loaded.error();
  const json before = *loaded;
  // The id is in `changes` from the start because Update needs it, so a size of 1 further down
  // means that nothing else was asked for.
  json changes = {{"id", id}};
  json after = before;

  if (auto it = args.find("status"); it != args.end() && !it->is_null()) {
    // A value that is not text becomes an empty string and fails the check below with the usual
    // message.
    const std::string to = it->is_string() ? it->get<std::string>() : "";
    const std::string from = MembershipStatus(before);
    if (to != "active" && to != "deactivated")
      return Error::InvalidArgument("status must be active or deactivated");
    if (to == "active" && from == "invited")
      return Error::InvalidArgument("an invited person becomes active at their first sign-in");
    // Repeating the current status adds no change, so a request with nothing else in it ends as
    // "nothing to change".
    if (to != from) changes["status"] = to;
  }
  for (const char* flag : {"emailNotifications", "morningDigest"}) {
    if (auto it = args.find(flag); it != args.end() && !it->is_null()) {
      if (!it->is_boolean())
        return Error::InvalidArgument(std::string(flag) + " must be a boolean");
      changes[flag] = *it;
    }
  }
  if (args.contains("roles") && !args["roles"].is_null()) {
    auto roles = ReadRoles(args);
    if (!roles) return roles.error();
    if (roles->empty()) return Error::InvalidArgument("choose at least one role");
    changes["roles"] = *roles;
  }
  if (args.contains("deptScope") && !args["deptScope"].is_null()) {
    auto scope = ReadScope(env, args);
    if (!scope) return scope.error();
    changes["deptScope"] = *scope;
  }
  if (changes.size() == 1) return Error::InvalidArgument("nothing to change");
  // Laying the changes over a copy lets the administrator check judge status and roles together.
  // It must run before the update, while the store still holds the old state.
  for (const auto& [key, value] : changes.items()) after[key] = value;
  if (auto s = KeepsAnAdministrator(env, before, after); !s) return s.error();

  auto updated = env.models.Update(env.Model("Membership"), env.caller.tenant_id, changes);
  if (!updated) return updated.error();
  AuditEntry entry;
  // One access field is enough to decide the type: roles changed together with `morningDigest` is
  // recorded as `member.access-changed`.
  entry.type =
      changes.contains("status") || changes.contains("roles") || changes.contains("deptScope")
          ? "member.access-changed"
          : "member.preferences-changed";
  entry.desk = false;
  entry.payload = {{"membershipId", id}, {"email", before.value("email", json(nullptr))}};
  for (const auto& [key, value] : changes.items()) {
    if (key == "id") continue;
    // Each changed field is recorded with its old and new value; a field the membership did not
    // have before shows null as `from`.
    entry.payload["changes"][key] = {{"from", before.value(key, json(nullptr))}, {"to", value}};
  }
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

// Applies the administrator rule to an update that arrives as raw membership input. Without a
// status there is nothing to check; a status of null is refused because it is not text. `invited`
// is accepted as a value, but KeepsAnAdministrator does not count it as active.
Status CheckMembershipUpdate(OpEnv& env, const json& input) {
  auto it = input.find("status");
  if (it == input.end()) return Status::Ok();
  if (!it->is_string() || (*it != "active" && *it != "deactivated" && *it != "invited"))
    return Error::InvalidArgument("status must be active or deactivated");
  auto before = LoadInTenant(env, "Membership", input.value("id", ""));
  if (!before) return before.error();
  json after = *before;
  after["status"] = *it;
  return KeepsAnAdministrator(env, *before, after);
}

void RegisterMemberOps(OpRegistry& registry) { registry.Add("setMembership", SetMembership); }

// The handler keeps a reference to `accounts`, which must therefore outlive the registry. It is
// added as a staged operation because InviteUser opens its own transactions around the pool calls.
void RegisterInviteOp(OpRegistry& registry, MemberAccounts& accounts) {
  registry.AddStaged("inviteUser", [&accounts](StagedEnv& env, const json& args) {
    return InviteUser(accounts, env, args);
  });
}

}  // namespace tavrimo::ops
