#pragma once
// Helpers shared by the administration operations (members, devices, agency settings).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "ops/admin/member_accounts.h"
#include "ops/registrations.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Every record of `model` in the caller's agency, page by page.
Result<std::vector<nlohmann::json>> ListAllInTenant(OpEnv& env, std::string_view model);

/// The list of texts in `args[key]`: absent or null → empty; anything but a list of texts, or
/// more than `max_items` of them, is InvalidArgument.
Result<std::vector<std::string>> TextListArg(const nlohmann::json& args, const char* key,
                                             std::size_t max_items);

/// A short one-line text a person typed (a label, a name): trimmed, valid UTF-8, without
/// control characters, 1..max_bytes bytes. InvalidArgument naming `what` otherwise.
Result<std::string> ReadShortText(const nlohmann::json& args, const char* key,
                                  std::string_view what, std::size_t max_bytes);

/// Membership helpers.
bool HoldsRole(const nlohmann::json& membership, std::string_view role);
std::string MembershipStatus(const nlohmann::json& membership);  // "active" when unset

/// For a plain Membership update: Ok unless it would leave the agency without an active
/// administrator, or set a status other than active or deactivated.
Status CheckMembershipUpdate(OpEnv& env, const nlohmann::json& input);

/// The agency's record (the caller's tenant).
Result<nlohmann::json> LoadOwnTenant(OpEnv& env);

/// inviteUser (member_ops.cc), registered by RegisterAccountOps (device_ops.cc).
void RegisterInviteOp(OpRegistry& registry, MemberAccounts& accounts);

}  // namespace tavrimo::ops
