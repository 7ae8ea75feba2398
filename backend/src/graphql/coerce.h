#pragma once
// Input coercion: turns a JSON value (a variable, or a literal converted to JSON) into the
// value of a schema input type, or explains why it does not fit. Lists accept a single value,
// AWSJSON accepts JSON text (kept as text) or any JSON value (serialised).

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"
#include "graphql/ast.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {

/// Largest integer accepted for `Int` (exactly representable in a double, as clients send it).
inline constexpr std::int64_t kMaxSafeInteger = 9007199254740991;

/// Coerces `value` to `type`. Errors are InvalidArgument with a short reason.
Result<nlohmann::json> CoerceInput(const Schema& schema, const nlohmann::json& value,
                                   const TypeRef& type, int depth = 0);

/// Converts a literal (with variables already known) to JSON. Variables that were not provided
/// become absent object fields / list nulls.
nlohmann::json LiteralToJson(const Value& value, const nlohmann::json& variables);

}  // namespace tavrimo::graphql
