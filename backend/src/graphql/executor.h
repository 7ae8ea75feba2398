#pragma once
// Executes one request ({query, variables, operationName}) against the schema: parse, validate,
// coerce variables, expand fragments and directives, call the resolver for each root field and
// shape its answer by the selection set; `__schema` and `__type` are answered from the schema.
// Answers the AppSync envelope {data, errors}; never throws for bad input.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "graphql/ast.h"
#include "graphql/parser.h"
#include "graphql/query_cost.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {

/// One entry of `errors`, shaped like the hosted service's.
struct GraphQLError {
  std::string message;
  std::string error_type;
  nlohmann::json path = nullptr;
  std::vector<Location> locations;

  nlohmann::json ToJson() const;
};

/// errorType for an error value ("Unauthorized", "ConflictError", …).
std::string ErrorTypeFor(const Error& error);

struct RootCall {
  OperationKind operation;
  const FieldDefinition& field;
  const RootFieldInfo& info;
  const nlohmann::json& arguments;  // coerced; absent arguments are missing keys
};

/// What the executor needs from the data service. Called on the executing thread.
class FieldResolver {
 public:
  virtual ~FieldResolver() = default;
  /// A Query/Mutation field. Records are JSON objects keyed by field name.
  virtual Result<nlohmann::json> ResolveRoot(const RootCall& call) = 0;
  /// A related list of a record (a connection {items, nextToken}).
  virtual Result<nlohmann::json> ResolveRelation(const ModelInfo& model,
                                                 const ModelRelation& relation,
                                                 const nlohmann::json& parent,
                                                 const nlohmann::json& arguments) = 0;
  /// Whether this caller may ask for `__schema` and `__type` (descriptions of types, never data).
  virtual bool MayIntrospect() const { return true; }
};

struct ExecuteOptions {
  ParseLimits limits;
  std::size_t max_root_fields = 20;
  std::size_t max_relation_calls = 200;  // nested related lists per request
  /// The most values an answer may hold by EstimateCost: a full page of 1000 records with every
  /// field of a large model, a few times over, fits; the same list under dozens of aliases does
  /// not.
  std::uint64_t max_cost = 250000;
  CostLimits cost;
  /// The most values one `__schema` or `__type` answer may hold: the full description of the
  /// schema fits many times over; a selection that walks types inside types without end does not.
  std::uint64_t max_introspection_values = 500000;
  /// The most fields a document with fragments may stand for once they are read in. Without
  /// fragments a document is no larger expanded than written (and the parse limits bound it);
  /// with them, each fragment spreading the next twice doubles it.
  std::size_t max_expanded_fields = 20000;
};

class Executor {
 public:
  Executor(const Schema& schema, ExecuteOptions options = {})
      : schema_(schema), options_(options) {}

  /// `request` is the decoded body. Answers {"data": …, "errors": […]} (errors omitted when none).
  nlohmann::json Execute(const nlohmann::json& request, FieldResolver& resolver) const;

  /// Parses, validates and expands without running anything. On success, the selected
  /// operation, its coerced variables and its root selection set with fragments read in and
  /// `@skip`/`@include` decided (fields only).
  struct Prepared {
    Document document;
    std::size_t operation_index = 0;
    nlohmann::json variables;
    std::vector<Field> selections;
  };
  Result<Prepared> Prepare(const nlohmann::json& request, std::vector<GraphQLError>& errors,
                           bool introspection = true) const;

  /// Shapes a value of `type` by `selections` (exposed for subscription payloads).
  nlohmann::json Complete(const nlohmann::json& value, const TypeRef& type,
                          const std::vector<Field>& selections, const nlohmann::json& variables,
                          FieldResolver& resolver, const nlohmann::json& path,
                          std::vector<GraphQLError>& errors, std::size_t& relation_calls) const;

 private:
  const Schema& schema_;
  ExecuteOptions options_;
};

}  // namespace tavrimo::graphql
