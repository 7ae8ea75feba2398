/*
 * Answers the `__schema` and `__type` fields from a built Schema, and supplies the type
 * definitions that SchemaBuilder adds for them. IntrospectionField creates one Describer per
 * field; its methods follow the client's selections through Object and List and call each other
 * for nested types. All of them draw on a single budget of values. When it runs out they return
 * null up the call chain, and IntrospectionField replaces the partial answer with an error.
 */
#include "graphql/schema_introspection.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "graphql/coerce.h"
#include "graphql/validate_values.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

// Parsed by SchemaBuilder on each build, so a syntax error here fails the whole schema. Describer
// compares field names with those written here and answers null for a name it has no branch for; a
// new field marked `!` therefore needs a branch of its own.
constexpr std::string_view kIntrospectionTypes = R"(
type __Schema {
  description: String
  types: [__Type!]!
  queryType: __Type!
  mutationType: __Type
  subscriptionType: __Type
  directives: [__Directive!]!
}
type __Type {
  kind: __TypeKind!
  name: String
  description: String
  specifiedByURL: String
  fields(includeDeprecated: Boolean = false): [__Field!]
  interfaces: [__Type!]
  possibleTypes: [__Type!]
  enumValues(includeDeprecated: Boolean = false): [__EnumValue!]
  inputFields(includeDeprecated: Boolean = false): [__InputValue!]
  ofType: __Type
}
type __Field {
  name: String!
  description: String
  args(includeDeprecated: Boolean = false): [__InputValue!]!
  type: __Type!
  isDeprecated: Boolean!
  deprecationReason: String
}
type __InputValue {
  name: String!
  description: String
  type: __Type!
  defaultValue: String
  isDeprecated: Boolean!
  deprecationReason: String
}
type __EnumValue {
  name: String!
  description: String
  isDeprecated: Boolean!
  deprecationReason: String
}
type __Directive {
  name: String!
  description: String
  locations: [__DirectiveLocation!]!
  args(includeDeprecated: Boolean = false): [__InputValue!]!
  isRepeatable: Boolean!
}
enum __TypeKind { SCALAR OBJECT INTERFACE UNION ENUM INPUT_OBJECT LIST NON_NULL }
enum __DirectiveLocation {
  QUERY MUTATION SUBSCRIPTION FIELD FRAGMENT_DEFINITION FRAGMENT_SPREAD INLINE_FRAGMENT
  VARIABLE_DEFINITION SCHEMA SCALAR OBJECT FIELD_DEFINITION ARGUMENT_DEFINITION INTERFACE UNION
  ENUM ENUM_VALUE INPUT_OBJECT INPUT_FIELD_DEFINITION
}
)";

// The text members point to string literals, so nothing has to free them.
struct DirectiveInfo {
  const char* name;
  const char* description;
  std::vector<const char*> locations;
  std::vector<InputValueDefinition> arguments;
};

Value StringValueOf(std::string text) {
  Value value;
  value.kind = Value::Kind::kString;
  value.text = std::move(text);
  return value;
}

// The directives of this server: @include and @skip in documents, @deprecated for completeness
// of the type language (nothing is deprecated).
const std::vector<DirectiveInfo>& Directives() {
  // Initialised once, on first use, even with concurrent callers. In the TypeRef values the first
  // flag is non_null, so `if` is a `Boolean!` without a default, while `reason` is optional and
  // has one.
  static const std::vector<DirectiveInfo> directives = {
      {"include",
       "Directs the executor to include this field or fragment only when the `if` argument is "
       "true.",
       {"FIELD", "FRAGMENT_SPREAD", "INLINE_FRAGMENT"},
       {InputValueDefinition{"if", TypeRef{"Boolean", true, false, false}, std::nullopt}}},
      {"skip",
       "Directs the executor to skip this field or fragment when the `if` argument is true.",
       {"FIELD", "FRAGMENT_SPREAD", "INLINE_FRAGMENT"},
       {InputValueDefinition{"if", TypeRef{"Boolean", true, false, false}, std::nullopt}}},
      {"deprecated",
       "Marks an element of a GraphQL schema as no longer supported.",
       {"FIELD_DEFINITION", "ARGUMENT_DEFINITION", "INPUT_FIELD_DEFINITION", "ENUM_VALUE"},
       {InputValueDefinition{"reason", TypeRef{"String", false, false, false},
                             StringValueOf("No longer supported")}}},
  };
  return directives;
}

// A type with nothing in it (a root the schema does not use) is no type a client can use.
bool IsServedType(const TypeDefinition& type) {
  switch (type.kind) {
    // SchemaBuilder creates the three root types even when the schema has no field for them, so an
    // object without fields can occur here, Subscription for instance.
    case TypeKind::kObject:
    case TypeKind::kInputObject:
      return !type.fields.empty();
    case TypeKind::kEnum:
      return !type.enum_values.empty();
    case TypeKind::kScalar:
      return true;
  }
  return false;
}

// LIST and NON_NULL are absent because they are not kinds of a defined type: they come from the
// marks on a TypeRef, and TypeValue names them.
const char* IntrospectionKindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::kScalar:
      return "SCALAR";
    case TypeKind::kObject:
      return "OBJECT";
    case TypeKind::kInputObject:
      return "INPUT_OBJECT";
    case TypeKind::kEnum:
      return "ENUM";
  }
  return "SCALAR";
}

// Holds the state of one introspection answer. It keeps references to the schema and variables, so
// it must not outlive the call that made it, and a new one is needed for each answer because the
// budget is never refilled.
class Describer {
 public:
  Describer(const Schema& schema, const json& variables, std::uint64_t max_values)
      : schema_(schema), variables_(variables), budget_(max_values) {}

  // Any field other than `__schema` is treated as `__type`, so callers must pass only these two.
  // The name may be a literal or a variable.
  json Root(const Field& field) {
    if (field.name == "__schema") return SchemaValue(field.selections);
    std::string name;
    for (const auto& argument : field.arguments) {
      if (argument.name != "name") continue;
      const json value = LiteralToJson(argument.value, variables_);
      if (value.is_string()) name = value.get<std::string>();
    }
    const TypeDefinition* type = schema_.FindType(name);
    // An unknown name and a type without content both answer null, in line with what `types`
    // lists.
    if (type == nullptr || !IsServedType(*type)) return nullptr;
    return NamedType(*type, field.selections);
  }

  bool exhausted() const { return exhausted_; }

 private:
  // Counts one value of the answer; false once the answer may hold no more.
  bool Spend() {
    // The flag is set by the first request that finds nothing left, not by the one that uses up
    // the budget. With max_values 2, two calls succeed and the third sets it, so an answer of
    // exactly the limit is accepted.
    if (budget_ == 0) {
      exhausted_ = true;
      return false;
    }
    --budget_;
    return true;
  }

  // Builds one object of the answer. Each selected field is paid for before it is computed, so the
  // work stops along with the budget. `__typename` is answered here for every introspection type;
  // the rest goes to the callback. The null returned on exhaustion needs no check by callers,
  // since the whole answer is dropped later.
  template <typename Answer>
  json Object(const std::vector<Field>& selections, const char* type_name, Answer&& answer) {
    json out = json::object();
    for (const auto& field : selections) {
      if (!Spend()) return nullptr;
      out[field.ResponseKey()] = field.name == "__typename" ? json(type_name) : answer(field);
    }
    return out;
  }

  // Items cost nothing themselves; the fields selected in them are paid for in Object. The check
  // before each item ends a long list soon after the budget is gone instead of walking the rest.
  template <typename Item, typename Describe>
  json List(const std::vector<Item>& items, Describe&& describe) {
    json out = json::array();
    for (const auto& item : items) {
      if (exhausted_) return nullptr;
      out.push_back(describe(item));
    }
    return out;
  }

  // A root type without fields counts as missing, so `subscriptionType` is null when the schema
  // has no subscriptions.
  const TypeDefinition* ServedRoot(OperationKind kind) const {
    const TypeDefinition* root = schema_.RootType(kind);
    return root != nullptr && IsServedType(*root) ? root : nullptr;
  }

  json SchemaValue(const std::vector<Field>& selections) {
    return Object(selections, "__Schema", [&](const Field& field) -> json {
      const std::string& name = field.name;
      if (name == "types") {
        // Filtered first, so that hidden types leave no null entries in the list. The order is by
        // name, as the map keeps it.
        std::vector<const TypeDefinition*> types;
        for (const auto& [_, type] : schema_.types()) {
          if (IsServedType(type)) types.push_back(&type);
        }
        return List(types,
                    [&](const TypeDefinition* type) { return NamedType(*type, field.selections); });
      }
      if (name == "queryType" || name == "mutationType" || name == "subscriptionType") {
        const auto kind = name == "queryType"      ? OperationKind::kQuery
                          : name == "mutationType" ? OperationKind::kMutation
                                                   : OperationKind::kSubscription;
        const TypeDefinition* root = ServedRoot(kind);
        return root == nullptr ? json(nullptr) : NamedType(*root, field.selections);
      }
      if (name == "directives") {
        return List(Directives(), [&](const DirectiveInfo& directive) {
          return DirectiveValue(directive, field.selections);
        });
      }
      return nullptr;  // description
    });
  }

  // Describes a type reference one layer per call, following the client's `ofType`. For
  // `[Request]!` the first level is NON_NULL, the next is LIST, and the third is the named type
  // Request. The outer `!` has to be taken off before the list, because it applies to the list as
  // a whole.
  json TypeValue(const TypeRef& ref, const std::vector<Field>& selections) {
    if (!ref.non_null && !ref.list) {
      const TypeDefinition* type = schema_.FindType(ref.name);
      return type == nullptr ? json(nullptr) : NamedType(*type, selections);
    }
    const bool non_null = ref.non_null;
    TypeRef inner = ref;
    if (non_null) {
      inner.non_null = false;
    } else {
      inner = ref.Item();
    }
    return Object(selections, "__Type", [&](const Field& field) -> json {
      if (field.name == "kind") return non_null ? "NON_NULL" : "LIST";
      if (field.name == "ofType") return TypeValue(inner, field.selections);
      // A wrapper has no name and no fields of its own; only `kind` and `ofType` carry a value.
      return nullptr;
    });
  }

  // Types refer to each other in circles, through FieldValue and TypeValue back to here. The
  // recursion still ends, because every step goes one level deeper into the client's selections.
  json NamedType(const TypeDefinition& type, const std::vector<Field>& selections) {
    return Object(selections, "__Type", [&](const Field& field) -> json {
      const std::string& name = field.name;
      if (name == "kind") return IntrospectionKindName(type.kind);
      if (name == "name") return type.name;
      if (name == "fields") {
        // Null means that the question does not apply to this kind of type, as with `fields` on an
        // enum. The branches for enumValues and inputFields do the same.
        if (type.kind != TypeKind::kObject) return nullptr;
        return List(type.fields,
                    [&](const FieldDefinition& f) { return FieldValue(f, field.selections); });
      }
      if (name == "interfaces") {
        // Objects answer an empty list rather than null: they could have interfaces, but the type
        // kinds here include none.
        return type.kind == TypeKind::kObject ? json::array() : json(nullptr);
      }
      if (name == "enumValues") {
        if (type.kind != TypeKind::kEnum) return nullptr;
        return List(type.enum_values,
                    [&](const std::string& value) { return EnumValue(value, field.selections); });
      }
      if (name == "inputFields") {
        if (type.kind != TypeKind::kInputObject) return nullptr;
        return List(type.fields, [&](const FieldDefinition& f) {
          // Input object fields are kept as FieldDefinition and are passed on without a default,
          // so their `defaultValue` is null.
          return InputValue(f.name, f.type, nullptr, field.selections);
        });
      }
      return nullptr;  // description, specifiedByURL, possibleTypes, ofType
    });
  }

  json FieldValue(const FieldDefinition& definition, const std::vector<Field>& selections) {
    return Object(selections, "__Field", [&](const Field& field) -> json {
      const std::string& name = field.name;
      if (name == "name") return definition.name;
      if (name == "args") {
        return List(definition.arguments, [&](const InputValueDefinition& a) {
          // nullptr stands for no default at all. A default that is present, such as the `false`
          // of includeDeprecated, is passed by address and printed as literal text by InputValue.
          return InputValue(a.name, a.type, a.default_value ? &*a.default_value : nullptr,
                            field.selections);
        });
      }
      if (name == "type") return TypeValue(definition.type, field.selections);
      if (name == "isDeprecated") return false;
      return nullptr;  // description, deprecationReason
    });
  }

  json InputValue(const std::string& value_name, const TypeRef& type, const Value* default_value,
                  const std::vector<Field>& selections) {
    return Object(selections, "__InputValue", [&](const Field& field) -> json {
      const std::string& name = field.name;
      if (name == "name") return value_name;
      if (name == "type") return TypeValue(type, field.selections);
      if (name == "defaultValue") {
        return default_value == nullptr ? json(nullptr) : json(detail::LiteralText(*default_value));
      }
      if (name == "isDeprecated") return false;
      return nullptr;
    });
  }

  json EnumValue(const std::string& value, const std::vector<Field>& selections) {
    return Object(selections, "__EnumValue", [&](const Field& field) -> json {
      if (field.name == "name") return value;
      if (field.name == "isDeprecated") return false;
      return nullptr;
    });
  }

  json DirectiveValue(const DirectiveInfo& directive, const std::vector<Field>& selections) {
    return Object(selections, "__Directive", [&](const Field& field) -> json {
      const std::string& name = field.name;
      if (name == "name") return directive.name;
      if (name == "description") return directive.description;
      if (name == "locations") return directive.locations;
      if (name == "args") {
        return List(directive.arguments, [&](const InputValueDefinition& a) {
          return InputValue(a.name, a.type, a.default_value ? &*a.default_value : nullptr,
                            field.selections);
        });
      }
      if (name == "isRepeatable") return false;
      return nullptr;
    });
  }

  const Schema& schema_;
  const json& variables_;
  // Values the answer may still hold, counted across all nested objects and lists together.
  std::uint64_t budget_;
  bool exhausted_ = false;
};

}  // namespace

// The view refers to a string literal and stays valid for the whole run of the program.
std::string_view IntrospectionTypesText() { return kIntrospectionTypes; }

Result<json> IntrospectionField(const Schema& schema, const Field& field, const json& variables,
                                std::uint64_t max_values) {
  Describer describer(schema, variables, max_values);
  json answer = describer.Root(field);
  // Has to be asked after Root has finished: a null in the answer may be a proper value, so only
  // the flag tells that the budget ran out.
  if (describer.exhausted()) {
    return Error::InvalidArgument(
        "Query is too expensive: its introspection answer would hold "
        "more than " +
        std::to_string(max_values) + " values");
  }
  return answer;
}

}  // namespace tavrimo::graphql
