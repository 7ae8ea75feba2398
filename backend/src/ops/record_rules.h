#pragma once
// Rules for the generated create/update/delete mutations of the records the desk screens write
// directly: which roles may write them and which fields the interface may touch. Checked after
// the general model checks (tenant, links, status fields) in model_ops.

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "graphql/schema.h"
#include "ops/call_context.h"

namespace tavrimo::ops {

/// Ok, or Unauthorized ("Not Authorized to access …") / InvalidArgument naming what was refused.
/// `input` is the mutation's input record (for delete, just its id); `field` the mutation name.
Status CheckRecordRules(const CallContext& caller, const graphql::ModelInfo& model, graphql::RootFieldKind kind,
                        const nlohmann::json& input, const std::string& field);

}  // namespace tavrimo::ops
