/*
 * Turns a JSON filter into one SQL condition by recursion: Group handles an object of fields and
 * of and, or and not, and Field handles the operators on one column. Both return SQL text while
 * the operands collect in params_, so each must be bound in the order its placeholder appears in
 * the text. An error at any level ends the whole compilation.
 */
#include "store/filter_sql.h"

#include "store/columns.h"

namespace tavrimo::store {
namespace {

using json = nlohmann::json;

// One instance compiles one filter: the operands and the condition count add up over the whole
// tree and are not reset, and TakeParams moves the operands out.
class FilterCompiler {
 public:
  FilterCompiler(const graphql::ModelInfo& model, const FilterLimits& limits)
      : model_(model), limits_(limits) {}

  // Depth starts at 0 and grows by one inside each and, or and not, so a max_depth of 8 refuses
  // the ninth level of nesting. Entries of one object are joined with AND: {"not": {"age": {"gt":
  // 5}}} becomes (NOT ((("age" > ?)))) with 5 as the operand.
  Result<std::string> Group(const json& filter, int depth) {
    if (depth > limits_.max_depth) return Error::InvalidArgument("filter is nested too deeply");
    if (!filter.is_object()) return Error::InvalidArgument("filter must be an object");
    std::vector<std::string> parts;
    for (const auto& [key, value] : filter.items()) {
      if (value.is_null()) continue;
      if (key == "and" || key == "or") {
        std::vector<std::string> items;
        for (const auto& item : value) {
          auto sql = Group(item, depth + 1);
          if (!sql) return sql.error();
          items.push_back(*sql);
        }
        // An empty list adds no condition, for "or" as well as "and"; joining it would leave "()",
        // which is not valid SQL.
        if (items.empty()) continue;
        parts.push_back("(" + Join(items, key == "and" ? " AND " : " OR ") + ")");
      } else if (key == "not") {
        auto sql = Group(value, depth + 1);
        if (!sql) return sql.error();
        parts.push_back("NOT (" + *sql + ")");
      } else {
        const graphql::ModelField* field = model_.FindField(key);
        if (field == nullptr) return Error::InvalidArgument("unknown filter field " + key);
        auto sql = Field(*field, value);
        if (!sql) return sql.error();
        parts.push_back(*sql);
      }
    }
    return parts.empty() ? std::string("TRUE") : "(" + Join(parts, " AND ") + ")";
  }

  std::vector<db::Value> TakeParams() { return std::move(params_); }

 private:
  static std::string Join(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
  }

  std::string Bind(const graphql::ModelField& field, const json& value) {
    params_.push_back(ToOperand(field, value));
    return "?";
  }

  Result<std::string> Field(const graphql::ModelField& field, const json& condition) {
    if (!condition.is_object())
      return Error::InvalidArgument("condition on " + field.name + " must be an object");
    const std::string column = ColumnName(field);
    std::vector<std::string> parts;
    for (const auto& [op, value] : condition.items()) {
      // Counted across the whole filter and before the operator is looked at, so conditions that
      // add no SQL count too. With a limit of 100 the 101st is refused.
      if (++conditions_ > limits_.max_conditions)
        return Error::InvalidArgument("filter has too many conditions");
      if (op == "attributeExists") {
        if (value.is_boolean())
          parts.push_back(column + (value.get<bool>() ? " IS NOT NULL" : " IS NULL"));
        continue;
      }
      // In SQL a comparison with NULL is never true, so eq and ne turn into IS NULL and IS NOT
      // NULL. Other operators given null are skipped.
      if (value.is_null()) {
        if (op == "eq") parts.push_back(column + " IS NULL");
        if (op == "ne") parts.push_back(column + " IS NOT NULL");
        continue;
      }
      if (op == "eq") {
        parts.push_back(column + " = " + Bind(field, value));
      } else if (op == "ne") {
        // Like the hosted store: a missing attribute is "not equal" too.
        parts.push_back("(" + column + " IS NULL OR " + column + " <> " + Bind(field, value) + ")");
      } else if (op == "gt" || op == "ge" || op == "lt" || op == "le") {
        const std::string sign = op == "gt" ? ">" : op == "ge" ? ">=" : op == "lt" ? "<" : "<=";
        parts.push_back(column + " " + sign + " " + Bind(field, value));
      } else if (op == "between") {
        if (!value.is_array() || value.size() != 2) {
          return Error::InvalidArgument("between on " + field.name + " needs two values");
        }
        // Bind one at a time: the operands of + are not evaluated in a fixed order.
        const std::string low = Bind(field, value[0]);
        const std::string high = Bind(field, value[1]);
        parts.push_back("(" + column + " >= " + low + " AND " + column + " <= " + high + ")");
      } else if (op == "beginsWith") {
        // The prefix is needed for its length and for the comparison, so it is bound twice: "ab"
        // fills both marks of substr(column, 1, length(?)) = ?. Unlike LIKE, this gives % and _ in
        // the prefix no special meaning.
        const std::string p = Bind(field, value);
        db::Value again = params_.back();
        params_.push_back(std::move(again));
        parts.push_back("substr(" + column + ", 1, length(" + p + ")) = ?");
      } else if (op == "contains" || op == "notContains") {
        std::string test;
        // A list must hold the value as a whole element, while text need only include it: "ab" is
        // found in the text "cab" but not in the list ["cab"].
        if (field.type.list) {
          test = "EXISTS (SELECT 1 FROM json_each(" + column +
                 ") WHERE json_each.value = " + Bind(field, value) + ")";
        } else {
          test = "instr(" + column + ", " + Bind(field, value) + ") > 0";
        }
        // On a NULL column instr gives NULL, and so would NOT. COALESCE turns that into FALSE, so
        // a missing text counts as not containing the value.
        parts.push_back(op == "contains" ? test : "NOT COALESCE(" + test + ", FALSE)");
      } else if (op == "in" || op == "notIn") {
        if (!value.is_array() || value.empty()) return Error::InvalidArgument(op + " needs a list");
        std::string list;
        // Each item gets its own placeholder, yet the whole list counts as one condition.
        for (const auto& item : value) list += (list.empty() ? "" : ", ") + Bind(field, item);
        parts.push_back(column + (op == "in" ? " IN (" : " NOT IN (") + list + ")");
      } else {
        return Error::InvalidArgument("unsupported filter operator " + op);
      }
    }
    return parts.empty() ? std::string("TRUE") : "(" + Join(parts, " AND ") + ")";
  }

  const graphql::ModelInfo& model_;
  FilterLimits limits_;
  std::vector<db::Value> params_;
  int conditions_ = 0;
};

}  // namespace

Result<SqlCondition> CompileFilter(const graphql::ModelInfo& model, const json& filter,
                                   const FilterLimits& limits) {
  if (filter.is_null()) return SqlCondition{"TRUE", {}};
  FilterCompiler compiler(model, limits);
  auto sql = compiler.Group(filter, 0);
  if (!sql) return sql.error();
  return SqlCondition{*sql, compiler.TakeParams()};
}

}  // namespace tavrimo::store
