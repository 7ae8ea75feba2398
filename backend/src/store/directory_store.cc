/*
 * Answers the user pool's questions about agencies and memberships by running lambdas against the
 * data store, lookups through Read and changes through With. Records come back as JSON and are
 * turned into the auth types here, with defaults for null fields. The two methods that write a
 * slug check for a clash inside a transaction they open themselves and commit as their last step.
 */
#include "store/directory_store.h"

#include "store/audit_events.h"
#include "store/columns.h"
#include "store/ids.h"

namespace tavrimo::store {
namespace {

using json = nlohmann::json;

// Keeps only the string items. Null or anything else that is not an array gives an empty list, so
// a membership without roles simply has none.
std::vector<std::string> Strings(const json& value) {
  std::vector<std::string> out;
  if (!value.is_array()) return out;
  for (const auto& item : value) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

// Looks only at the first record; the callers ask for one at most. A null email becomes empty and
// a null status counts as active. Since the record is const, reading it with [] requires the key
// to be present, even if its value is null.
std::optional<auth::MembershipInfo> ToInfo(const std::vector<json>& found) {
  if (found.empty()) return std::nullopt;
  const json& m = found.front();
  auth::MembershipInfo info;
  info.membership_id = m.value("id", "");
  info.tenant_id = m.value("tenantId", "");
  info.user_id = m.value("userId", "");
  info.email = m["email"].is_string() ? m["email"].get<std::string>() : "";
  info.roles = Strings(m["roles"]);
  info.dept_scope = Strings(m["deptScope"]);
  info.status = m["status"].is_string() ? m["status"].get<std::string>() : "active";
  return info;
}

}  // namespace

Result<std::optional<auth::MembershipInfo>> StoreDirectory::FindMembershipByUserId(
    const std::string& user_id) {
  // Sign-in, before an agency is known: the user's first membership, by creation order. Only the
  // user pool and invitations write a membership's user id, so the order is theirs.
  return store_.Read([&](ModelStore& models) -> Result<std::optional<auth::MembershipInfo>> {
    auto found =
        models.FindAcrossTenants(*models.schema().FindModel("Membership"), "userId", user_id, 1);
    if (!found) return found.error();
    return ToInfo(*found);
  });
}

Result<std::optional<auth::MembershipInfo>> StoreDirectory::FindMembershipInTenant(
    const std::string& user_id, const std::string& tenant_id) {
  // Every signed-in request looks its caller up in the agency its token names: on a reader,
  // beside the writes.
  return store_.Read([&](ModelStore& models) -> Result<std::optional<auth::MembershipInfo>> {
    ListRequest request;
    request.model = models.schema().FindModel("Membership");
    request.key_field = "userId";
    request.key_value = user_id;
    request.limit = 1;
    auto page = models.List(tenant_id, request);
    if (!page) return page.error();
    std::vector<json> found(page->items.begin(), page->items.end());
    // ToInfo takes the tenant from the record, so it is set here to the agency that was searched.
    if (!found.empty()) found.front()["tenantId"] = tenant_id;
    return ToInfo(found);
  });
}

Result<std::optional<auth::TenantInfo>> StoreDirectory::FindTenant(const std::string& tenant_id) {
  return store_.Read([&](ModelStore& models) -> Result<std::optional<auth::TenantInfo>> {
    // A tenant's record is filed under its own id, so the same id is passed as the tenant and as
    // the record.
    auto tenant = models.Get(*models.schema().FindModel("Tenant"), tenant_id, tenant_id);
    if (!tenant) return tenant.error();
    if (!*tenant) return std::optional<auth::TenantInfo>();
    const json& t = **tenant;
    auth::TenantInfo info;
    info.tenant_id = tenant_id;
    info.name = t["name"].is_string() ? t["name"].get<std::string>() : "";
    info.slug = t["slug"].is_string() ? t["slug"].get<std::string>() : "";
    // Null or a value that is not a boolean reads as MFA not required.
    info.require_mfa = t["requireMfa"].is_boolean() && t["requireMfa"].get<bool>();
    return std::optional<auth::TenantInfo>(std::move(info));
  });
}

// Trimming and lowercasing apply to the comparison alone: " Acme " clashes with "acme", but a slug
// that passes is stored just as given. A clash is a Conflict error, and the settings not passed in
// start from the fixed values below.
Result<std::string> StoreDirectory::CreateTenant(const std::string& name, const std::string& slug) {
  return store_.With([&](ModelStore& models) -> Result<std::string> {
    const auto& model = *models.schema().FindModel("Tenant");
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    // Slugs are compared without case, as the unique index on them does.
    auto same = models.db().QueryOne(
        "SELECT 1 FROM " + TableName(model) + " WHERE lower(trim(\"slug\")) = lower(trim(?))",
        {slug});
    if (!same) return same.error();
    if (same->has_value()) return Error::Conflict("a tenant with slug " + slug + " exists");
    // Made here and not left to Create, because the new row needs it twice: as its own id and as
    // the tenant it is filed under.
    const std::string id = NewId();
    auto created = models.Create(model, id,
                                 {{"id", id},
                                  {"name", name},
                                  {"slug", slug},
                                  {"timezone", "America/New_York"},
                                  {"custodyMode", "short"},
                                  {"retentionDays", "d30"},
                                  {"reminderApproachingDays", 2}});
    if (!created) return created.error();
    if (auto s = tx->Commit(); !s) return s.error();
    return id;
  });
}

Status StoreDirectory::SetTenantSlug(const std::string& tenant_id, const std::string& slug) {
  return store_.With([&](ModelStore& models) -> Status {
    const auto& model = *models.schema().FindModel("Tenant");
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    auto tenant = models.Get(model, tenant_id, tenant_id);
    if (!tenant) return tenant.error();
    if (!*tenant) return Error::NotFound("tenant not found: " + tenant_id);
    // Taken before the update, since it serves both the test for no change and the "from" value of
    // the audit entry.
    const json before = (**tenant).value("slug", json(nullptr));
    // Compared without case, as the unique index on slugs does; the agency's own slug in
    // another case is a rename of itself, not a clash.
    auto same = models.db().QueryOne("SELECT 1 FROM " + TableName(model) +
                                         " WHERE lower(trim(\"slug\")) = lower(trim(?)) AND "
                                         "\"id\" <> ?",
                                     {slug, tenant_id});
    if (!same) return same.error();
    if (same->has_value()) return Error::Conflict("another agency already uses the slug " + slug);
    // An identical slug ends here with no update and no audit entry. A change of case alone,
    // "acme" to "Acme", is not identical, so it goes on and is recorded.
    if (before == json(slug)) return Status::Ok();
    auto updated = models.Update(model, tenant_id, {{"id", tenant_id}, {"slug", slug}});
    if (!updated) return updated.error();
    AuditEvent entry;
    entry.type = "tenant.slug-changed";
    entry.actor = "system";
    entry.payload = {{"from", before}, {"to", slug}};
    // Written before the commit, in the same transaction as the rename, so the two take effect
    // together.
    if (auto s = WriteAuditEvent(models, tenant_id, entry, nullptr); !s) return s;
    return tx->Commit();
  });
}

// NotFound when the agency does not exist, checked before anything is written. An empty status is
// stored as active, so a caller that wants an invited membership must say so.
Result<std::string> StoreDirectory::CreateMembership(const auth::MembershipInfo& membership) {
  return store_.With([&](ModelStore& models) -> Result<std::string> {
    const auto& model = *models.schema().FindModel("Membership");
    auto tenant = models.Get(*models.schema().FindModel("Tenant"), membership.tenant_id,
                             membership.tenant_id);
    if (!tenant) return tenant.error();
    if (!*tenant) return Error::NotFound("tenant not found: " + membership.tenant_id);
    json input = {{"tenantId", membership.tenant_id},
                  {"userId", membership.user_id},
                  {"email", membership.email},
                  {"roles", membership.roles},
                  {"deptScope", membership.dept_scope},
                  {"status", membership.status.empty() ? "active" : membership.status},
                  {"emailNotifications", true},
                  {"desktopNotifications", true},
                  {"morningDigest", false}};
    // Passed only when the caller chose one. Otherwise Create is left to supply the id, which is
    // why the result is read from the created record.
    if (!membership.membership_id.empty()) input["id"] = membership.membership_id;
    auto created = models.Create(model, membership.tenant_id, input);
    if (!created) return created.error();
    return (*created)["id"].get<std::string>();
  });
}

// Succeeds without a change when the user has no membership or the first one is not invited, so
// calling it again does no harm.
Status StoreDirectory::ActivateInvitedMembership(const std::string& user_id) {
  return store_.With([&](ModelStore& models) -> Status {
    const auto& model = *models.schema().FindModel("Membership");
    auto found = models.FindAcrossTenants(model, "userId", user_id, 1);
    if (!found) return found.error();
    if (found->empty() || found->front()["status"] != "invited") return Status::Ok();
    const json& m = found->front();
    auto updated =
        models.UpdateIf(model, m["tenantId"], m["id"], "status", "invited", {{"status", "active"}});
    // The update applies only while the status is still "invited". A conflict therefore means that
    // something else changed it after the lookup, and counts as done.
    if (!updated && updated.error().code != ErrorCode::kConflict) return updated.error();
    return Status::Ok();
  });
}

}  // namespace tavrimo::store
