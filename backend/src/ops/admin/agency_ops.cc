// Agency-wide administration: departments, the legal hold on the whole agency, and the
// support-access consent. Each change writes its activity-history entry.

#include <chrono>
#include <regex>

#include "ops/admin/admin_support.h"
#include "ops/registrations.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::size_t kMaxDepartmentName = 200;
constexpr std::size_t kMaxSlug = 80;
// 1440 minutes, one day; the error text in GrantViewAsConsent spells this number out, so change
// both together.
constexpr int kMaxConsentMinutes = 24 * 60;

/// The slug is the department's e-mail keyword; the interface derives it from the name and
/// the server checks its shape and that no other department of the agency uses it.
Result<json> SubmitDepartment(OpEnv& env, const json& args) {
  auto name = ReadShortText(args, "name", "department name", kMaxDepartmentName);
  if (!name) return name.error();
  const std::string slug = TextArg(args, "slug");
  // Lowercase words joined by single hyphens: "public-works-2" passes, while "-parks", "a--b" and
  // "Parks" fail. Being static, the pattern is compiled once.
  static const std::regex kSlug("^[a-z0-9]+(-[a-z0-9]+)*$");
  // The length test comes first, so the pattern never runs on more than 80 bytes.
  if (slug.empty() || slug.size() > kMaxSlug || !std::regex_match(slug, kSlug))
    return Error::InvalidArgument("name must contain letters or digits");
  auto departments = ListAllInTenant(env, "Department");
  if (!departments) return departments.error();
  for (const auto& d : *departments) {
    // A department without a slug compares as null and so never collides with the new one.
    if (d.value("slug", json(nullptr)) == json(slug))
      return Error::Conflict("another department already uses the keyword " + slug);
  }
  auto created = env.models.Create(env.Model("Department"), env.caller.tenant_id,
                                   {{"name", *name}, {"slug", slug}});
  if (!created) return created.error();
  AuditEntry entry;
  entry.type = "department.created";
  entry.desk = false;
  entry.payload = {{"departmentId", created->value("id", "")}, {"name", *name}, {"slug", slug}};
  // The entry needs the id the store gave the new record, so it is written after the create; if it
  // fails, the operation answers that error.
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

Result<json> SetTenantLegalHold(OpEnv& env, const json& args) {
  // Presence is tested first because indexing a const JSON object with a missing key is undefined.
  // The text "true" is refused, since only a real boolean counts.
  if (!args.contains("hold") || !args["hold"].is_boolean())
    return Error::InvalidArgument("hold must be true or false");
  const bool hold = args["hold"];
  auto tenant = LoadOwnTenant(env);
  if (!tenant) return tenant.error();
  // Asking for the state already in force succeeds without an update or a history entry. A missing
  // legalHold counts as no hold, so lifting one on such a record ends here.
  if ((tenant->value("legalHold", json(false)) == json(true)) == hold) return json(true);
  auto updated = env.models.Update(env.Model("Tenant"), env.caller.tenant_id,
                                   {{"id", env.caller.tenant_id}, {"legalHold", hold}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = hold ? "hold.placed" : "hold.lifted";
  entry.payload = {{"scope", "tenant"}};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

/// Support may look only while the agency's administrator has granted it, for a bounded time.
Result<json> GrantViewAsConsent(OpEnv& env, const json& args) {
  if (!args.contains("granted") || !args["granted"].is_boolean())
    return Error::InvalidArgument("granted must be true or false");
  const bool granted = args["granted"];
  json consent;
  if (granted) {
    // An absent or null duration grants one hour.
    int minutes = 60;
    if (auto it = args.find("durationMinutes"); it != args.end() && !it->is_null()) {
      // The value is read as 64 bits before the bounds are checked: cut to 32 bits first,
      // 4294967297 would become 1 and pass. After the check it fits an int. A fractional form such
      // as 60.0 is refused.
      if (!it->is_number_integer() || it->get<std::int64_t>() < 1 ||
          it->get<std::int64_t>() > kMaxConsentMinutes) {
        return Error::InvalidArgument("durationMinutes must be 1–1440");
      }
      minutes = it->get<int>();
    }
    std::string ticket;
    // The ticket is optional, so a blank one skips ReadShortText, which would refuse it, and is
    // stored as null.
    if (!Trimmed(TextArg(args, "ticketRef")).empty()) {
      auto read = ReadShortText(args, "ticketRef", "support ticket", 100);
      if (!read) return read.error();
      ticket = *read;
    }
    // The end is stored as an instant, not a length: 90 minutes granted at 10:00 gives an
    // expiresAt of 11:30.
    consent = {{"granted", true},
               {"expiresAt", store::IsoTimestamp(std::chrono::system_clock::now() +
                                                 std::chrono::minutes(minutes))},
               {"grantedBy", env.caller.Actor()},
               {"ticketRef", ticket.empty() ? json(nullptr) : json(ticket)}};
  } else {
    // Revoking replaces the whole document, so the grant's expiry, grantor and ticket are cleared
    // and only who revoked it and when remain.
    consent = {{"granted", false},
               {"expiresAt", nullptr},
               {"grantedBy", nullptr},
               {"ticketRef", nullptr},
               {"revokedBy", env.caller.Actor()},
               {"revokedAt", store::NowIso()}};
  }
  auto updated =
      env.models.Update(env.Model("Tenant"), env.caller.tenant_id,
                        {{"id", env.caller.tenant_id}, {"viewAsConsentJson", consent.dump()}});
  if (!updated) return updated.error();
  AuditEntry entry;
  entry.type = granted ? "support-access.granted" : "support-access.revoked";
  entry.desk = false;
  // The history entry takes the consent as a JSON object, whereas the tenant record and the answer
  // carry it as serialized text.
  entry.payload = consent;
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(consent.dump());
}

}  // namespace

// The handlers are local to this source, so these names are how callers reach them.
void RegisterAgencyOps(OpRegistry& registry) {
  registry.Add("submitDepartment", SubmitDepartment);
  registry.Add("setTenantLegalHold", SetTenantLegalHold);
  registry.Add("grantViewAsConsent", GrantViewAsConsent);
}

}  // namespace tavrimo::ops
