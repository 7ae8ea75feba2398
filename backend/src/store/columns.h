#pragma once
// How model fields map to table columns. Table and column names come only from the schema's
// registry (GraphQL names: letters, digits and underscores) and are always double-quoted;
// nothing a client sends ever becomes part of SQL text.

#include <nlohmann/json.hpp>
#include <string>

#include "db/sqlite.h"
#include "graphql/schema.h"

namespace tavrimo::store {

/// "m_Request".
std::string TableName(const graphql::ModelInfo& model);
/// Quoted column of a field; `tenantId` is the tenant column every table has.
std::string ColumnName(const graphql::ModelField& field);
std::string ColumnName(std::string_view field_name);
/// SQLite column type: INTEGER (Int, Boolean), REAL (Float), TEXT (everything else, lists as JSON).
std::string_view ColumnType(const graphql::ModelField& field);

/// A field value from JSON to its stored form (booleans as 0/1, lists as JSON text).
db::Value ToColumn(const graphql::ModelField& field, const nlohmann::json& value);
/// A stored value back to JSON by the field's type.
nlohmann::json FromColumn(const graphql::ModelField& field, const db::Value& value);

/// Comparison operand for a scalar condition on `field` (list fields compare elements as text).
db::Value ToOperand(const graphql::ModelField& field, const nlohmann::json& value);

}  // namespace tavrimo::store
