#pragma once
// Field rules for the generated create/update/delete mutations: which fields a write may touch
// and which values it may store. Who may call each mutation at all is the permission table's
// (ops/shared/permissions.h); these rules run after it and after the general model checks (tenant,
// links, status fields) in model_ops.

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "graphql/schema.h"
#include "ops/shared/call_context.h"

namespace tavrimo::ops {

/// Ok, or Unauthorized ("Not Authorized to access …") / InvalidArgument naming what was refused.
/// `input` is the mutation's input record (for delete, just its id); `field` the mutation name.
Status CheckRecordRules(const CallContext& caller, const graphql::ModelInfo& model,
                        graphql::RootFieldKind kind, const nlohmann::json& input,
                        const std::string& field);

}  // namespace tavrimo::ops
