#pragma once
// Small helpers shared by the custom operations.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"
#include "ops/op_registry.h"

namespace tavrimo::ops {

/// The record of `model` with `id` in the caller's tenant; NotFound ("<Model> not found") else.
Result<nlohmann::json> LoadInTenant(OpEnv& env, std::string_view model, const std::string& id);

/// Ok when `id` is null/absent or names a record of `model` in the caller's tenant.
Status RequireInTenant(OpEnv& env, std::string_view model, const nlohmann::json& id);

/// Registers createFileNode, getFileUploadUrl and transitionFileNode.
void RegisterFileOps(OpRegistry& registry);

}  // namespace tavrimo::ops
