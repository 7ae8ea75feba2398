#pragma once
// Static checks of a whole document against the schema, before anything of it runs, with the
// hosted service's wording ("Validation error of type FieldUndefined: …"). The rules are the
// GraphQL ones: operations (unique names, a lone anonymous one, one root field for a
// subscription), fields (defined on their type, sub-selections where needed and only there,
// fields under one response key that answer alike), arguments (known, unique, required, of
// the right type), fragments (unique, defined, used, on object types, spreadable where spread,
// no cycles), directives (known, in their locations, once each) and variables (unique, of input
// types, defined, used, and of a type the place they are used in accepts).

#include <vector>

#include "graphql/ast.h"
#include "graphql/executor.h"
#include "graphql/fragments.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {

struct ValidationOptions {
  /// Whether `__schema` and `__type` may be asked for (`__typename` always may).
  bool introspection = true;
  ExpansionLimits limits;
};

std::vector<GraphQLError> ValidateDocument(const Schema& schema, const Document& document,
                                           const ValidationOptions& options = {});

/// Argument values of a field: literals and variables converted and coerced by the argument
/// definitions. Required arguments that end up absent or null are errors.
Result<nlohmann::json> CoerceArguments(const Schema& schema, const FieldDefinition& definition,
                                       const Field& field, const nlohmann::json& variables);

}  // namespace tavrimo::graphql
