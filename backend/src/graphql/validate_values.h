#pragma once
// Pieces of document validation shared by its rules (internal to graphql/): the list of
// errors found and the checking of literal values against input types.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "graphql/ast.h"
#include "graphql/executor.h"
#include "graphql/schema.h"

namespace tavrimo::graphql::detail {

/// The errors found, each "Validation error of type <kind>: <text> @ '<path>'". Bounded: a huge
/// document full of mistakes is answered with the first hundred.
class ValidationReport {
 public:
  void Add(const std::string& kind, const std::string& text, Location at, const std::string& path);
  bool empty() const { return errors_.empty(); }
  std::vector<GraphQLError> Take() { return std::move(errors_); }

 private:
  static constexpr std::size_t kMaxErrors = 100;
  std::vector<GraphQLError> errors_;
};

/// A place a variable is used, with the type that place expects.
struct VariableUsage {
  std::string name;
  TypeRef type;
  bool has_default = false;  // the place has a default of its own (an argument's default)
  bool typed = true;         // false inside a value of a scalar that takes any JSON
  Location at;
  std::string path;
};

/// Checks a literal given for `type`: the reason it does not fit, empty when it does. Variables
/// met on the way are added to `usages` with the type their place expects.
std::string CheckLiteral(const Schema& schema, const Value& value, const TypeRef& type,
                         bool has_default, Location at, const std::string& path,
                         std::vector<VariableUsage>& usages);

/// Whether a variable declared as `variable_type` (with `variable_default`) may be used where
/// `usage` is.
bool VariableUsageAllowed(const TypeRef& variable_type,
                          const std::optional<Value>& variable_default, const VariableUsage& usage);

/// A literal as text for messages.
std::string LiteralText(const Value& value);

}  // namespace tavrimo::graphql::detail
