/*
 * Checks a literal in a document against the input type its place expects and answers with a
 * reason, empty when the value fits. CheckLiteral walks the value and the type together and leaves
 * scalars to CheckScalar. Variables met on the way cannot be judged yet, so they are recorded in
 * `usages`, and VariableUsageAllowed compares such a record with the variable's declared type.
 * LiteralText renders values for the messages, and ValidationReport collects the errors.
 */
#include "graphql/validate_values.h"

#include <set>

#include "graphql/coerce.h"

namespace tavrimo::graphql::detail {
namespace {

using json = nlohmann::json;

// Longest literal quoted in a message; a message need not repeat a megabyte of input.
constexpr std::size_t kMaxQuotedLiteral = 200;

bool HasVariable(const Value& value) {
  if (value.kind == Value::Kind::kVariable) return true;
  for (const auto& item : value.items) {
    if (HasVariable(item)) return true;
  }
  for (const auto& [_, item] : value.fields) {
    if (HasVariable(item)) return true;
  }
  return false;
}

// Variables inside a value of a scalar that takes any JSON: used, but of no particular type.
void AddUntypedUsages(const Value& value, Location at, const std::string& path,
                      std::vector<VariableUsage>& usages) {
  if (value.kind == Value::Kind::kVariable) {
    // The empty TypeRef is never compared: with `typed` false, VariableUsageAllowed accepts the
    // usage before it reads the type.
    usages.push_back({value.text, TypeRef{}, false, false, at, path});
    return;
  }
  for (const auto& item : value.items) AddUntypedUsages(item, at, path, usages);
  for (const auto& [_, item] : value.fields) AddUntypedUsages(item, at, path, usages);
}

// Which literal kinds a scalar takes in a document (a variable may bring more, e.g. JSON text).
bool ScalarTakesKind(std::string_view scalar, Value::Kind kind) {
  using K = Value::Kind;
  // List and object literals pass only through this line, since the scalars below each ask for
  // particular simple kinds.
  if (scalar == "AWSJSON") return true;
  if (scalar == "Int" || scalar == "AWSTimestamp") return kind == K::kInt;
  if (scalar == "Float") return kind == K::kInt || kind == K::kFloat;
  if (scalar == "Boolean") return kind == K::kBoolean;
  if (scalar == "ID") return kind == K::kString || kind == K::kInt;
  // Scalars not named above are written as strings: for them a bare 5 is refused, while "5" goes
  // on to be coerced.
  return kind == K::kString;
}

std::string CheckScalar(const Schema& schema, const std::string& scalar, const Value& value,
                        Location at, const std::string& path, std::vector<VariableUsage>& usages) {
  if (!ScalarTakesKind(scalar, value.kind)) {
    return "Expected type '" + scalar + "' but was '" + LiteralText(value) + "'";
  }
  if (HasVariable(value)) {  // only a JSON scalar holds values with variables inside
    AddUntypedUsages(value, at, path, usages);
    return "";
  }
  // The kind fits, so the value itself is tried by coercing it. The variables object can be empty
  // because none is left inside, and only the error message is kept, not the converted value.
  auto coerced = CoerceInput(schema, LiteralToJson(value, json::object()), TypeRef{scalar});
  return coerced ? "" : coerced.error().message;
}

// Peels both types from the outside in. A variable of [Int!]! fits a place of [Int]: the outer
// mark falls away, both are lists, then Int! fits Int. [Int] does not fit [Int!], and Int does not
// fit [Int], because a variable, unlike a literal, is not wrapped into a list of one.
bool TypesCompatible(const TypeRef& variable, const TypeRef& place) {
  if (place.non_null) {
    if (!variable.non_null) return false;
    TypeRef v = variable;
    TypeRef p = place;
    v.non_null = p.non_null = false;
    return TypesCompatible(v, p);
  }
  if (variable.non_null) {
    TypeRef v = variable;
    v.non_null = false;
    return TypesCompatible(v, place);
  }
  if (place.list) return variable.list && TypesCompatible(variable.Item(), place.Item());
  if (variable.list) return false;
  return variable.name == place.name;
}

void AppendLiteral(const Value& value, std::string& out) {
  // Stops further recursion but not the append in progress: a string of 1000 characters is still
  // added whole, and LiteralText makes the final cut.
  if (out.size() > kMaxQuotedLiteral) return;
  switch (value.kind) {
    case Value::Kind::kNull:
      out += "null";
      break;
    case Value::Kind::kBoolean:
      out += value.boolean ? "true" : "false";
      break;
    case Value::Kind::kString:
      // With `replace`, bytes that are not valid UTF-8 become a replacement character; the default
      // handler would throw while an error message is being built.
      out += json(value.text).dump(-1, ' ', false, json::error_handler_t::replace);
      break;
    case Value::Kind::kVariable:
      out += "$" + value.text;
      break;
    case Value::Kind::kInt:
    case Value::Kind::kFloat:
    case Value::Kind::kEnum:
      out += value.text;
      break;
    case Value::Kind::kList:
      out += "[";
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out += ", ";
        AppendLiteral(value.items[i], out);
      }
      out += "]";
      break;
    case Value::Kind::kObject:
      out += "{";
      for (std::size_t i = 0; i < value.fields.size(); ++i) {
        if (i > 0) out += ", ";
        out += value.fields[i].name + ": ";
        AppendLiteral(value.fields[i].value, out);
      }
      out += "}";
      break;
  }
}

}  // namespace

void ValidationReport::Add(const std::string& kind, const std::string& text, Location at,
                           const std::string& path) {
  if (errors_.size() >= kMaxErrors) return;
  GraphQLError error;
  error.message = "Validation error of type " + kind + ": " + text + " @ '" + path + "'";
  error.error_type = "ValidationError";
  error.locations.push_back(at);
  errors_.push_back(std::move(error));
}

std::string CheckLiteral(const Schema& schema, const Value& value, const TypeRef& type,
                         bool has_default, Location at, const std::string& path,
                         std::vector<VariableUsage>& usages) {
  // Comes before the null and list checks so that the usage carries the whole expected type: for
  // [ID!], `$ids` is noted against the list, but the variable in `[$id]` against ID!.
  if (value.kind == Value::Kind::kVariable) {
    usages.push_back({value.text, type, has_default, true, at, path});
    return "";
  }
  if (value.kind == Value::Kind::kNull) {
    return type.non_null ? "null value for non-null type '" + type.ToString() + "'" : "";
  }
  if (type.list) {
    // Item() takes off one list level per call, so a 5 given for [[Int]] is wrapped twice before
    // it is checked as Int.
    const TypeRef item = type.Item();
    // A single value stands for a list of one.
    if (value.kind != Value::Kind::kList)
      return CheckLiteral(schema, value, item, false, at, path, usages);
    // An argument's default stands for the whole list, not for an item, hence `has_default` false
    // for the elements.
    for (const auto& element : value.items) {
      auto reason = CheckLiteral(schema, element, item, false, at, path, usages);
      if (!reason.empty()) return reason;
    }
    return "";
  }
  const TypeDefinition* definition = schema.FindType(type.name);
  if (definition == nullptr) return "unknown type '" + type.name + "'";
  switch (definition->kind) {
    case TypeKind::kScalar:
      return CheckScalar(schema, definition->name, value, at, path, usages);
    case TypeKind::kEnum:
      // Only a bare name can match: a quoted string with the same text is another kind and is
      // refused.
      if (value.kind == Value::Kind::kEnum) {
        for (const auto& v : definition->enum_values) {
          if (v == value.text) return "";
        }
      }
      return "'" + LiteralText(value) + "' is not a value of enum '" + definition->name + "'";
    case TypeKind::kInputObject: {
      if (value.kind != Value::Kind::kObject) {
        return "Expected an object of type '" + definition->name + "'";
      }
      // Serves twice: it catches a repeated key at once, and after the loop it tells which
      // required fields were left out. A required field given as null counts as given, but
      // CheckLiteral has refused it by then.
      std::set<std::string> given;
      for (const auto& [key, item] : value.fields) {
        if (!given.insert(key).second) return "field '" + key + "' is given more than once";
        const FieldDefinition* field = definition->FindField(key);
        if (field == nullptr) {
          return "contains a field not in '" + definition->name + "': '" + key + "'";
        }
        auto reason = CheckLiteral(schema, item, field->type, false, at, path, usages);
        if (!reason.empty()) return "In field '" + key + "': " + reason;
      }
      for (const auto& field : definition->fields) {
        if (field.type.non_null && given.count(field.name) == 0) {
          return "is missing required fields '[" + field.name + "]'";
        }
      }
      return "";
    }
    case TypeKind::kObject:
      break;
  }
  return "'" + definition->name + "' is not an input type";
}

bool VariableUsageAllowed(const TypeRef& variable_type,
                          const std::optional<Value>& variable_default,
                          const VariableUsage& usage) {
  if (!usage.typed) return true;
  TypeRef place = usage.type;
  if (place.non_null && !variable_type.non_null) {
    // A nullable variable may fill a required place when a default stands in for it.
    const bool variable_has_default =
        variable_default.has_value() && variable_default->kind != Value::Kind::kNull;
    if (!variable_has_default && !usage.has_default) return false;
    // A variable `Int = 5` used at Int! is now compared with plain Int and passes. Only the
    // outermost mark is lifted, so [Int] with a default still fails at [Int!]!.
    place.non_null = false;
  }
  return TypesCompatible(variable_type, place);
}

std::string LiteralText(const Value& value) {
  std::string out;
  AppendLiteral(value, out);
  if (out.size() > kMaxQuotedLiteral) {
    // `out[cut]` is the first byte to be dropped. If it continues a UTF-8 character, the cut moves
    // back to that character's first byte: one lying in bytes 199 to 201 moves the cut from 200 to
    // 199.
    std::size_t cut = kMaxQuotedLiteral;  // not inside a character of several bytes
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + "…";
  }
  return out;
}

}  // namespace tavrimo::graphql::detail
