#pragma once
// Static checks of an operation against the schema, with the hosted service's wording
// ("Validation error of type FieldUndefined: …"): unknown fields and arguments, missing required
// arguments, missing or needless sub-selections, undeclared variables, unsupported directives.

#include <vector>

#include "graphql/ast.h"
#include "graphql/executor.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {

std::vector<GraphQLError> ValidateOperation(const Schema& schema, const Operation& operation);

/// Argument values of a field: literals and variables converted and coerced by the argument
/// definitions. Required arguments that end up absent or null are errors.
Result<nlohmann::json> CoerceArguments(const Schema& schema, const FieldDefinition& definition,
                                       const Field& field, const nlohmann::json& variables);

}  // namespace tavrimo::graphql
