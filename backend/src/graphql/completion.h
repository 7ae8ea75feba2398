#pragma once
// Shapes a resolver's answer by a selection set. The selection set is compiled once into a plan
// (field definitions, relations and leaf kinds looked up up front) and the plan is then applied
// to every record of a list, so a page of thousands of records does no per-row schema lookups.
// Values are moved out of the answer wherever nothing later reads them again.

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "graphql/ast.h"
#include "graphql/executor.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {

/// What applying a plan reads and adds to, shared by all root fields of one request.
struct CompletionContext {
  const nlohmann::json& variables;
  FieldResolver& resolver;
  std::vector<GraphQLError>& errors;
  std::size_t& relation_calls;
  std::size_t max_relation_calls;
};

class CompletionPlan {
 public:
  /// `schema` and `selections` must outlive the plan.
  CompletionPlan(const Schema& schema, const TypeRef& type, const std::vector<Field>& selections);
  ~CompletionPlan();
  CompletionPlan(CompletionPlan&&) noexcept;
  CompletionPlan& operator=(CompletionPlan&&) noexcept;
  CompletionPlan(const CompletionPlan&) = delete;
  CompletionPlan& operator=(const CompletionPlan&) = delete;

  /// Shapes `value` (consumed). `path` is the response path of the value itself (a JSON array);
  /// errors of related lists below it get that path extended.
  nlohmann::json Apply(nlohmann::json&& value, const nlohmann::json& path,
                       CompletionContext& context) const;

  struct Shape;

 private:
  const Schema* schema_;
  std::unique_ptr<Shape> root_;
};

}  // namespace tavrimo::graphql
