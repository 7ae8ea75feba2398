/*
 * Fits JSON input to a schema type, returning a new value or the reason for refusal. Literals from
 * a document first pass through LiteralToJson, which fills in variables, so they can take the same
 * route as plain JSON. CoerceInput then recurses through lists and input objects, and hands scalar
 * values to CoerceScalar. Coercion stops at the first error, and no state is kept between calls.
 */
#include "graphql/coerce.h"

#include <cmath>

#include "core/json_text.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

// Bounds the recursion of CoerceInput. List elements and object fields each add one level, so an
// object inside a list field sits two levels below the object holding that field.
constexpr int kMaxInputDepth = 32;

bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  // The loop accepts empty text, so that case is refused here.
  return !s.empty();
}

/// YYYY-MM-DD, optionally followed by a zone ("Z" or ±hh:mm) as the hosted service allows.
bool IsDate(std::string_view s) {
  // The length test comes first because the fixed positions below are read without further checks.
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return false;
  if (!AllDigits(s.substr(0, 4)) || !AllDigits(s.substr(5, 2)) || !AllDigits(s.substr(8, 2)))
    return false;
  const int month = (s[5] - '0') * 10 + (s[6] - '0');
  const int day = (s[8] - '0') * 10 + (s[9] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  auto zone = s.substr(10);
  return zone.empty() || zone == "Z" || ((zone[0] == '+' || zone[0] == '-') && zone.size() == 6);
}

/// YYYY-MM-DDThh:mm[:ss[.fff]] followed by "Z" or an offset.
bool IsDateTime(std::string_view s) {
  // 17 is the 16 characters of YYYY-MM-DDThh:mm plus at least one for the zone, which keeps the
  // fixed indexes in range. IsDate gets exactly ten characters, so no zone can follow the date
  // part.
  if (s.size() < 17 || !IsDate(s.substr(0, 10)) || s[10] != 'T' || s[13] != ':') return false;
  if (!AllDigits(s.substr(11, 2)) || !AllDigits(s.substr(14, 2))) return false;
  auto rest = s.substr(16);
  // Strips the optional seconds and fraction until only the zone is left: ":30.125Z" becomes
  // ".125Z", then "Z".
  if (!rest.empty() && rest[0] == ':') {
    if (rest.size() < 3 || !AllDigits(rest.substr(1, 2))) return false;
    rest = rest.substr(3);
    if (!rest.empty() && rest[0] == '.') {
      std::size_t i = 1;
      while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
      // A dot with no digit after it.
      if (i == 1) return false;
      rest = rest.substr(i);
    }
  }
  return rest == "Z" ||
         ((rest.size() == 6 && (rest[0] == '+' || rest[0] == '-')) && rest[3] == ':');
}

// Null never arrives here, since CoerceInput settles it first. The replace handler in `bad` keeps
// dump from throwing when the refused text is not valid UTF-8.
Result<json> CoerceScalar(const std::string& scalar, const json& value) {
  auto bad = [&](const char* expected) {
    return Error::InvalidArgument("Expected type '" + scalar + "' (" + expected + ") but was '" +
                                  value.dump(-1, ' ', false, json::error_handler_t::replace) + "'");
  };
  if (scalar == "ID") {
    if (value.is_string()) return value;
    // Integer ids become text, so 42 and "42" coerce to the same value.
    if (value.is_number_integer()) return json(value.dump());
    return bad("text or integer");
  }
  if (scalar == "Int" || scalar == "AWSTimestamp") {
    if (value.is_number_integer()) {
      // Compared without negating: the negative of the smallest 64-bit integer does not exist.
      const bool in_range =
          value.is_number_unsigned()
              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxSafeInteger)
              : value.get<std::int64_t>() >= -kMaxSafeInteger &&
                    value.get<std::int64_t>() <= kMaxSafeInteger;
      if (!in_range) return bad("integer out of range");
      return json(value.get<std::int64_t>());
    }
    // A whole number written as a float is accepted: 3.0 gives 3, while 3.5 is refused. The range
    // is tested before the cast, because converting a double that does not fit the integer type is
    // undefined.
    if (value.is_number_float()) {
      const double d = value.get<double>();
      if (std::isfinite(d) && std::floor(d) == d &&
          std::fabs(d) <= static_cast<double>(kMaxSafeInteger)) {
        return json(static_cast<std::int64_t>(d));
      }
    }
    return bad("integer");
  }
  if (scalar == "Float") {
    if (value.is_number()) return json(value.get<double>());
    return bad("number");
  }
  if (scalar == "Boolean") {
    if (value.is_boolean()) return value;
    return bad("true or false");
  }
  if (scalar == "AWSJSON") {
    // Text is taken as JSON already, so a bare hello is refused while "hello" with its quotes
    // inside the text passes.
    if (!value.is_string()) return json(value.dump());
    // Stored as given and parsed again whenever it is read: bounded like a request body.
    const auto& text = value.get_ref<const std::string&>();
    if (!IsValidUtf8(text) || JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth ||
        !json::accept(text)) {
      return bad("JSON text of at most 64 levels");
    }
    return value;
  }
  // Scalars not handled above must be text, and only the two date types have their format checked.
  if (!value.is_string()) return bad("text");
  const auto& text = value.get_ref<const std::string&>();
  if (scalar == "AWSDate" && !IsDate(text)) return bad("YYYY-MM-DD");
  if (scalar == "AWSDateTime" && !IsDateTime(text)) return bad("ISO 8601 date and time with zone");
  return value;
}

}  // namespace

Result<json> CoerceInput(const Schema& schema, const json& value, const TypeRef& type, int depth) {
  if (depth > kMaxInputDepth) return Error::InvalidArgument("input is nested too deeply");
  // Null is decided before lists and names are looked at, so null for a nullable list stays null
  // instead of becoming a list holding null.
  if (value.is_null()) {
    if (type.non_null)
      return Error::InvalidArgument("null value for non-null type '" + type.ToString() + "'");
    return json(nullptr);
  }
  if (type.list) {
    // The element type carries its own non-null mark: for [ID!] a null element fails, for [ID] it
    // is kept.
    const TypeRef item = type.Item();
    json out = json::array();
    // A lone value is wrapped, so 5 for [Int] gives [5].
    if (!value.is_array()) {
      auto one = CoerceInput(schema, value, item, depth + 1);
      if (!one) return one.error();
      out.push_back(std::move(one).value());
      return out;
    }
    for (const auto& element : value) {
      auto coerced = CoerceInput(schema, element, item, depth + 1);
      if (!coerced) return coerced.error();
      out.push_back(std::move(coerced).value());
    }
    return out;
  }
  const TypeDefinition* def = schema.FindType(type.name);
  if (def == nullptr) return Error::InvalidArgument("unknown type '" + type.name + "'");
  switch (def->kind) {
    case TypeKind::kScalar:
      return CoerceScalar(def->name, value);
    case TypeKind::kEnum:
      // Names must match exactly, including case.
      if (value.is_string()) {
        for (const auto& v : def->enum_values) {
          if (v == value.get<std::string>()) return value;
        }
      }
      return Error::InvalidArgument("'" + value.dump() + "' is not a value of enum '" + def->name +
                                    "'");
    case TypeKind::kInputObject: {
      if (!value.is_object()) {
        return Error::InvalidArgument("Expected an object of type '" + def->name + "'");
      }
      json out = json::object();
      for (const auto& [key, item] : value.items()) {
        const FieldDefinition* field = def->FindField(key);
        if (field == nullptr) {
          return Error::InvalidArgument("contains a field not in '" + def->name + "': '" + key +
                                        "'");
        }
        auto coerced = CoerceInput(schema, item, field->type, depth + 1);
        if (!coerced) {
          // Prefixes build up while the recursion unwinds, giving "In field 'a': In field 'b':
          // ..." for a nested failure.
          return Error::InvalidArgument("In field '" + key + "': " + coerced.error().message);
        }
        out[key] = std::move(coerced).value();
      }
      // Only absent fields are caught here, as an explicit null for a non-null field already
      // failed above. Absent optional fields stay absent, so omitted and null remain
      // distinguishable.
      for (const auto& field : def->fields) {
        if (field.type.non_null && !out.contains(field.name)) {
          return Error::InvalidArgument("is missing required fields '[" + field.name + "]'");
        }
      }
      return out;
    }
    case TypeKind::kObject:
      break;
  }
  return Error::InvalidArgument("'" + type.name + "' is not an input type");
}

json LiteralToJson(const Value& value, const json& variables) {
  switch (value.kind) {
    case Value::Kind::kNull:
      return nullptr;
    case Value::Kind::kBoolean:
      return value.boolean;
    case Value::Kind::kString:
    // Enum names and quoted strings both become plain text, so coercion cannot tell them apart.
    case Value::Kind::kEnum:
      return value.text;
    case Value::Kind::kInt:
    case Value::Kind::kFloat: {
      // Parsing keeps integers and floats distinct. Number text that JSON refuses is passed on as
      // a string instead of throwing.
      json parsed = json::parse(value.text, nullptr, /*allow_exceptions=*/false);
      return parsed.is_discarded() ? json(value.text) : parsed;
    }
    case Value::Kind::kVariable: {
      auto it = variables.find(value.text);
      return it == variables.end() ? json(nullptr) : *it;
    }
    case Value::Kind::kList: {
      json out = json::array();
      for (const auto& item : value.items) out.push_back(LiteralToJson(item, variables));
      return out;
    }
    case Value::Kind::kObject: {
      json out = json::object();
      for (const auto& [key, item] : value.fields) {
        // An object entry whose variable was not provided is dropped: {name: $n} without n gives
        // {}, whereas [$n] gives [null]. A variable provided as null keeps its entry.
        if (item.kind == Value::Kind::kVariable && !variables.contains(item.text)) continue;
        out[key] = LiteralToJson(item, variables);
      }
      return out;
    }
  }
  return nullptr;
}

}  // namespace tavrimo::graphql
