#pragma once
// GraphQL introspection: `__schema` and `__type(name:)` on the query root describe the types
// the server serves (their fields, arguments, input fields, enum values) and the directives a
// document may use. They describe types only, never records. The introspection types
// themselves (`__Schema`, `__Type`, …) are part of every schema built here, so documents asking
// for them are validated like any other.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/result.h"
#include "graphql/ast.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {

/// The type definitions of the introspection types, in schema-file form.
std::string_view IntrospectionTypesText();

/// The answer to one expanded `__schema` or `__type` root field. Refused when it would hold
/// more than `max_values` values (types inside types inside types… can be asked for without
/// end).
Result<nlohmann::json> IntrospectionField(const Schema& schema, const Field& field,
                                          const nlohmann::json& variables,
                                          std::uint64_t max_values);

}  // namespace tavrimo::graphql
