// A member's own notification settings and the test reminder. The switches and quiet hours are
// stored on the member's Membership record; the server's reminders (desk pop-ups through the
// desktop program, e-mails from the reminder job) read them there.
//
// Quiet hours are all or nothing: either start, end and zone are all set (two different HH:MM
// times and a known zone) or all three are empty.

#include "clock/time_zone.h"
#include "ops/notifications/member_lookup.h"
#include "ops/notifications/quiet_hours.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr const char* kPrefSwitches[] = {"emailNotifications", "desktopNotifications",
                                         "morningDigest"};
constexpr const char* kPrefQuietFields[] = {"quietHoursStart", "quietHoursEnd", "quietHoursTz"};
constexpr std::size_t kMaxZoneName = 64;

std::string PrefsStoredText(const json& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Result<json> UpdateMyNotificationPrefs(OpEnv& env, const json& args) {
  // The permission table already checked that membershipId names the caller's own membership.
  const std::string id = TextArg(args, "membershipId");
  auto loaded = LoadInTenant(env, "Membership", id);
  if (!loaded) return loaded.error();
  const json before = *loaded;
  json changes = {{"id", id}};
  for (const char* flag : kPrefSwitches) {
    if (auto it = args.find(flag); it != args.end() && !it->is_null()) {
      if (!it->is_boolean())
        return Error::InvalidArgument(std::string(flag) + " must be true or false");
      if (before.value(flag, json(nullptr)) != *it) changes[flag] = *it;
    }
  }
  QuietHours quiet{PrefsStoredText(before, "quietHoursStart"),
                   PrefsStoredText(before, "quietHoursEnd"),
                   PrefsStoredText(before, "quietHoursTz")};
  std::string* slots[] = {&quiet.start, &quiet.end, &quiet.zone};
  bool quiet_given = false;
  for (std::size_t i = 0; i < 3; ++i) {
    auto it = args.find(kPrefQuietFields[i]);
    if (it == args.end() || it->is_null()) continue;
    quiet_given = true;
    if (!it->is_string())
      return Error::InvalidArgument(std::string(kPrefQuietFields[i]) + " must be text");
    const std::string value = Trimmed(it->get<std::string>());
    if (value.size() > kMaxZoneName)
      return Error::InvalidArgument(std::string(kPrefQuietFields[i]) + " is too long");
    *slots[i] = value;
  }
  if (quiet_given) {
    if (auto s = CheckQuietHours(quiet); !s) return s.error();
    for (std::size_t i = 0; i < 3; ++i) {
      if (*slots[i] != PrefsStoredText(before, kPrefQuietFields[i]))
        changes[kPrefQuietFields[i]] = *slots[i];
    }
  }
  if (changes.size() == 1) return json(true);  // nothing differs from what is stored

  auto updated = env.models.Update(env.Model("Membership"), env.caller.tenant_id, changes);
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = "member.preferences-changed";
  entry.desk = false;
  entry.payload = {{"membershipId", id}};
  for (const auto& [key, value] : changes.items()) {
    if (key == "id") continue;
    entry.payload["changes"][key] = {{"from", before.value(key, json(nullptr))}, {"to", value}};
  }
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

/// One e-mail to the caller through the letter path the reminder e-mails use. Sent whatever the
/// switches say: the member asked for it now.
Result<json> SendTestReminder(StagedEnv& env, const json&) {
  std::string email, name, agency;
  auto found = env.transact([&](OpEnv& store) -> Result<json> {
    auto member = LoadCallerMembership(store);
    if (!member) return member.error();
    email = PrefsStoredText(*member, "email");
    name = PrefsStoredText(*member, "displayName");
    auto tenant =
        store.models.Get(store.Model("Tenant"), store.caller.tenant_id, store.caller.tenant_id);
    if (!tenant) return tenant.error();
    if (*tenant) agency = PrefsStoredText(**tenant, "name");
    return json(true);
  });
  if (!found) return found.error();
  if (email.empty())
    return Error::InvalidArgument(
        "Your account has no email address on file — ask an administrator to add one.");

  OutgoingLetter mail;
  mail.to_email = email;
  mail.to_name = name;
  mail.from_name = agency;
  mail.subject = "Test reminder from Tavrimo";
  mail.body =
      "This is the test reminder you asked for. Real deadline reminders reach you the same "
      "way.\n\nIf this message landed in your spam folder, mark it as not spam and add the sender "
      "to your safe senders so real alerts get through.\n";
  const LetterDelivery delivery = env.services.letters.Deliver(mail);
  auto audited = env.transact([&](OpEnv& store) -> Result<json> {
    AuditEntry entry;
    entry.type = "notification.test-sent";
    entry.desk = false;
    entry.payload = {{"delivery", delivery.state}};
    if (auto s = WriteAudit(store.models, store.caller, entry, store.desk_events); !s)
      return s.error();
    return json(true);
  });
  if (!audited) return audited.error();
  if (delivery.state != "sent" && delivery.state != "queued")
    return Error::Internal("Could not send the test reminder. Try again in a moment.");
  return json(true);
}

}  // namespace

void RegisterNotificationPrefsOps(OpRegistry& registry) {
  registry.Add("updateMyNotificationPrefs", UpdateMyNotificationPrefs);
  registry.AddStaged("sendTestReminder", SendTestReminder);
}

}  // namespace tavrimo::ops
