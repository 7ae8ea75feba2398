/*
 * Gives the administration operations their common steps: checking arguments, reading membership
 * records and loading store records. The two loaders take the tenant from env.caller, not from an
 * argument, so they read under the caller's agency. Whatever can fail answers a Result that the
 * caller must test before using its value. Nothing is kept between calls.
 */
#include "ops/admin/admin_support.h"

#include <algorithm>

#include "core/json_text.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

Result<std::vector<json>> ListAllInTenant(OpEnv& env, std::string_view model) {
  std::vector<json> all;
  store::ListRequest request;
  request.model = &env.Model(model);
  request.limit = store::kMaxListLimit;
  for (;;) {
    auto page = env.models.List(env.caller.tenant_id, request);
    // A failure on a later page drops what earlier pages gave, so a partial list is never passed
    // off as complete.
    if (!page) return page.error();
    for (auto& item : page->items) all.push_back(std::move(item));
    if (!page->next_token) return all;
    request.next_token = page->next_token;
  }
}

Result<std::vector<std::string>> TextListArg(const json& args, const char* key,
                                             std::size_t max_items) {
  std::vector<std::string> out;
  auto it = args.find(key);
  // Callers can't tell an absent list from an empty one by the result.
  if (it == args.end() || it->is_null()) return out;
  if (!it->is_array()) return Error::InvalidArgument(std::string(key) + " must be a list");
  if (it->size() > max_items)
    return Error::InvalidArgument(std::string(key) + " has too many entries");
  for (const auto& item : *it) {
    if (!item.is_string() || !IsValidUtf8(item.get<std::string>()))
      return Error::InvalidArgument(std::string(key) + " must hold texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<std::string> ReadShortText(const json& args, const char* key, std::string_view what,
                                  std::size_t max_bytes) {
  const std::string text = Trimmed(TextArg(args, key));
  if (text.empty()) return Error::InvalidArgument(std::string(what) + " can't be blank");
  // The limit counts bytes after trimming, so "é" uses two.
  if (text.size() > max_bytes) return Error::InvalidArgument(std::string(what) + " is too long");
  if (!IsValidUtf8(text)) return Error::InvalidArgument(std::string(what) + " is not valid text");
  // Without the cast, a signed char makes UTF-8 bytes negative: 0xC3 would be -61, below 0x20, and
  // accented letters would be refused.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return Error::InvalidArgument(std::string(what) + " must be one line of text");
  }
  return text;
}

bool HoldsRole(const json& membership, std::string_view role) {
  auto it = membership.find("roles");
  if (it == membership.end() || !it->is_array()) return false;
  return std::any_of(it->begin(), it->end(),
                     [&](const json& r) { return r.is_string() && r.get<std::string>() == role; });
}

// A status that is not text counts as active too.
std::string MembershipStatus(const json& membership) {
  auto it = membership.find("status");
  return it != membership.end() && it->is_string() ? it->get<std::string>() : "active";
}

Result<json> LoadOwnTenant(OpEnv& env) {
  auto tenant = env.models.Get(env.Model("Tenant"), env.caller.tenant_id, env.caller.tenant_id);
  if (!tenant) return tenant.error();
  // The outer check covers a failed read, this one a read that found no record.
  if (!*tenant) return Error::NotFound("Tenant not found");
  return **tenant;
}

}  // namespace tavrimo::ops
