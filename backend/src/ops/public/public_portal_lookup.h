#pragma once
// Finding things for the public client, which has no tenant of its own: the agency a portal
// address names, and one of its requests by confirmation number and e-mail.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// The agency of a portal: the tenant whose slug is `slug` (trimmed, lower-cased, must pass the
/// slug rule); without a slug, the only agency of a single-agency server. nullopt when none
/// (or more than one) matches.
Result<std::optional<nlohmann::json>> FindPortalTenant(OpEnv& env, const nlohmann::json& slug);

/// The request of `tenant_id` whose confirmation number is `display_id` (letter case ignored)
/// and whose stored e-mail equals `email` (trimmed, letter case ignored). A request filed
/// without an e-mail never matches. nullopt when nothing matches, whichever half was wrong.
Result<std::optional<nlohmann::json>> FindRequestByNumberAndEmail(OpEnv& env,
                                                                  const std::string& tenant_id,
                                                                  const std::string& display_id,
                                                                  const std::string& email);

/// The caller's context, acting for the agency `tenant_id` (the public client once its tenant
/// is known): audit actor and the absence of a user stay those of the public client.
CallContext ForAgency(const CallContext& caller, const std::string& tenant_id);

}  // namespace tavrimo::ops
