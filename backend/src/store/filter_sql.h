#pragma once
// Compiles a list filter ({and, or, not, <field>: {eq, ne, …}}) into a SQL condition with
// placeholders. Field names are checked against the model; operands are bound, never spliced.
// Bounded in depth and size so that a hostile filter cannot blow up a query.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "graphql/schema.h"

namespace tavrimo::store {

struct SqlCondition {
  std::string sql;  // "TRUE" when the filter is empty
  std::vector<db::Value> params;
};

struct FilterLimits {
  int max_depth = 8;
  int max_conditions = 100;
};

Result<SqlCondition> CompileFilter(const graphql::ModelInfo& model, const nlohmann::json& filter,
                                   const FilterLimits& limits = {});

}  // namespace tavrimo::store
