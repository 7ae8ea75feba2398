#pragma once
// The generated model operations (get, list, index lists, create, update, delete, related
// lists) with the rules the server enforces around them: tenant scoping, who may write which
// records, links that must stay inside the tenant, fields that only custom operations move.

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "graphql/schema.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Runs a model root field (`info.kind` is not kCustom). `field_name` is used in messages.
Result<nlohmann::json> RunModelOperation(OpEnv& env, const graphql::RootFieldInfo& info,
                                         const std::string& field_name, const nlohmann::json& args);

/// A related list of `parent` (e.g. Request.workOrders) in the caller's tenant.
Result<nlohmann::json> RunRelationList(OpEnv& env, const graphql::ModelRelation& relation,
                                       const nlohmann::json& parent, const nlohmann::json& args);

}  // namespace tavrimo::ops
