/*
 * Looks records up under the tenant id of the caller's context, not one taken from the arguments,
 * and turns the store's empty result into NotFound. The reference check is the same load with the
 * record thrown away.
 */
#include "ops/op_helpers.h"

namespace tavrimo::ops {

Result<nlohmann::json> LoadInTenant(OpEnv& env, std::string_view model, const std::string& id) {
  auto record = env.models.Get(env.Model(model), env.caller.tenant_id, id);
  if (!record) return record.error();
  if (!*record) return Error::NotFound(std::string(model) + " not found: " + id);
  return **record;
}

Status RequireInTenant(OpEnv& env, std::string_view model, const nlohmann::json& id) {
  if (id.is_null()) return Status::Ok();
  if (!id.is_string()) return Error::InvalidArgument(std::string(model) + " id must be text");
  auto record = LoadInTenant(env, model, id.get<std::string>());
  if (!record) return record.error();
  return Status::Ok();
}

}  // namespace tavrimo::ops
