/*
 * Resolves what a client without a tenant is asking for. A portal slug, or its absence, leads to
 * one tenant record, and that tenant's id then limits the search for a request by confirmation
 * number and e-mail. Text is trimmed and brought to one letter case before comparing. Finding no
 * match is an empty optional, while store failures come back as errors.
 */
#include "ops/public/public_portal_lookup.h"

#include <algorithm>
#include <regex>

#include "core/ascii.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

bool IsSlug(const std::string& slug) {
  // One to 63 characters with a letter or digit at both ends: 1 + 61 + 1 = 63. So "a" and "a-b"
  // pass, "-a" and "a-" do not.
  static const std::regex rule("^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$");
  return slug.size() <= 63 && std::regex_match(slug, rule);
}

}  // namespace

Result<std::optional<json>> FindPortalTenant(OpEnv& env, const json& slug_arg) {
  const auto& tenant_model = env.Model("Tenant");
  if (slug_arg.is_string()) {
    const std::string slug = AsciiLower(Trimmed(slug_arg.get<std::string>()));
    // Text that breaks the rule ends the search here and does not fall through to the
    // single-agency answer below.
    if (!IsSlug(slug)) return std::optional<json>();
    auto found = env.models.FindAcrossTenants(tenant_model, "slug", slug, 2);
    if (!found) return found.error();
    if (found->size() != 1) return std::optional<json>();
    return std::optional<json>(found->front());
  }
  // No agency named: only a server that holds exactly one agency can answer for it.
  auto sole = env.models.SoleRecordTenant(tenant_model);
  if (!sole) return sole.error();
  if (!*sole) return std::optional<json>();
  const std::string tenant_id = **sole;
  // A tenant record is stored under its own tenant, so the same id serves as scope and as key.
  auto tenant = env.models.Get(tenant_model, tenant_id, tenant_id);
  if (!tenant) return tenant.error();
  return *tenant;
}

Result<std::optional<json>> FindRequestByNumberAndEmail(OpEnv& env, const std::string& tenant_id,
                                                        const std::string& display_id,
                                                        const std::string& email) {
  const std::string wanted_email = AsciiLower(Trimmed(email));
  const std::string wanted_id = Upper(Trimmed(display_id));
  if (wanted_email.empty() || wanted_id.empty()) return std::optional<json>();
  store::ListRequest list;
  list.model = &env.Model("Request");
  list.filter = {{"displayId", {{"eq", wanted_id}}}};
  list.limit = 10;
  auto page = env.models.List(tenant_id, list);
  if (!page) return page.error();
  for (const auto& request : page->items) {
    // The null default and the string test let a request without an e-mail be skipped instead of
    // throwing.
    const json stored = request.value("requesterEmail", json(nullptr));
    if (stored.is_string() && AsciiLower(Trimmed(stored.get<std::string>())) == wanted_email)
      return std::optional<json>(request);
  }
  return std::optional<json>();
}

CallContext ForAgency(const CallContext& caller, const std::string& tenant_id) {
  CallContext agency = caller;
  agency.tenant_id = tenant_id;
  // Roles and department scope belong to the caller's former context, so they must not carry over
  // into this agency.
  agency.roles.clear();
  agency.dept_scope.clear();
  return agency;
}

}  // namespace tavrimo::ops
