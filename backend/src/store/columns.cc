/*
 * Converts model fields and their values between JSON and SQLite. ToColumn gives the stored form
 * and FromColumn reverses it, while ToOperand prepares values to compare against and also serves
 * ToColumn for whatever is not a list. The declared type decides how a value is read back, because
 * a stored integer may be a number or a boolean and stored text may be a string or a list.
 */
#include "store/columns.h"

namespace tavrimo::store {

using json = nlohmann::json;

std::string TableName(const graphql::ModelInfo& model) { return "\"m_" + model.name + "\""; }

std::string ColumnName(std::string_view field_name) {
  if (field_name == "tenantId") return "\"tenant_id\"";
  return "\"" + std::string(field_name) + "\"";
}

std::string ColumnName(const graphql::ModelField& field) { return ColumnName(field.name); }

std::string_view ColumnType(const graphql::ModelField& field) {
  if (field.type.list) return "TEXT";
  if (field.type.name == "Int" || field.type.name == "Boolean" ||
      field.type.name == "AWSTimestamp") {
    return "INTEGER";
  }
  if (field.type.name == "Float") return "REAL";
  return "TEXT";
}

db::Value ToOperand(const graphql::ModelField& field, const json& value) {
  if (value.is_null()) return std::monostate{};
  if (value.is_boolean()) return static_cast<std::int64_t>(value.get<bool>() ? 1 : 0);
  // Tested before is_number, which is true for integers as well: 3 binds as an integer, 3.5 as a
  // double.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  (void)field;
  return value.dump();
}

db::Value ToColumn(const graphql::ModelField& field, const json& value) {
  // Null comes before the list case, so a null list is stored as SQL NULL and not as the text
  // "null".
  if (value.is_null()) return std::monostate{};
  if (field.type.list) return value.dump();
  return ToOperand(field, value);
}

json FromColumn(const graphql::ModelField& field, const db::Value& value) {
  if (std::holds_alternative<std::monostate>(value)) return nullptr;
  if (field.type.list) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      // Parses without exceptions; text that is not valid JSON reads back as null.
      auto parsed = json::parse(*text, nullptr, false);
      return parsed.is_discarded() ? json(nullptr) : parsed;
    }
    return nullptr;
  }
  if (field.type.name == "Boolean") {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i != 0;
    return nullptr;
  }
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    if (field.type.name == "Float") return static_cast<double>(*i);
    return *i;
  }
  if (const auto* d = std::get_if<double>(&value)) return *d;
  return std::get<std::string>(value);
}

}  // namespace tavrimo::store
