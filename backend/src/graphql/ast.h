#pragma once
// Syntax trees of GraphQL documents: executable documents (what clients send) and the type
// definitions of the schema file. Only the parts this service uses are modelled.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrimo::graphql {

struct Location {
  int line = 1;
  int column = 1;
};

/// A type reference: `Name`, `Name!`, `[Name]`, `[Name!]!`. Nested lists are not supported.
struct TypeRef {
  std::string name;
  bool non_null = false;
  bool list = false;
  bool item_non_null = false;  // for lists: the element type carries `!`

  /// The element (or named) type as a non-list reference.
  TypeRef Item() const { return TypeRef{name, list ? item_non_null : non_null, false, false}; }
  std::string ToString() const;
};

struct ObjectField;

struct Value {
  enum class Kind { kNull, kInt, kFloat, kString, kBoolean, kEnum, kList, kObject, kVariable };
  Kind kind = Kind::kNull;
  std::string text;  // literal text for numbers, the string, enum or variable name
  bool boolean = false;
  std::vector<Value> items;
  std::vector<ObjectField> fields;  // an object literal's entries, in document order
  Location location;
};

/// One `name: value` entry of an object literal. A named struct rather than a pair: a pair of an
/// incomplete type cannot be declared inside the type itself.
struct ObjectField {
  std::string name;
  Value value;
};

struct Argument {
  std::string name;
  Value value;
  Location location;
};

struct Directive {
  std::string name;
  std::vector<Argument> arguments;
  Location location;
};

/// What an entry of a selection set is. Documents as parsed hold all three; once the operation
/// is expanded for execution (see fragments.h) only fields remain.
enum class SelectionKind { kField, kFragmentSpread, kInlineFragment };

/// An entry of a selection set: a field, `...Name` (name is the fragment's) or
/// `... on Type { … }` (type_condition empty when the fragment has none).
struct Field {
  SelectionKind kind = SelectionKind::kField;
  std::string alias;  // empty when none
  std::string name;
  std::string type_condition;
  std::vector<Argument> arguments;
  std::vector<Directive> directives;
  std::vector<Field> selections;
  Location location;

  const std::string& ResponseKey() const { return alias.empty() ? name : alias; }
  bool IsField() const { return kind == SelectionKind::kField; }
};

enum class OperationKind { kQuery, kMutation, kSubscription };

struct VariableDefinition {
  std::string name;
  TypeRef type;
  std::optional<Value> default_value;
  std::vector<Directive> directives;
  Location location;
};

struct Operation {
  OperationKind kind = OperationKind::kQuery;
  std::string name;        // empty for an anonymous operation
  bool shorthand = false;  // written as a bare `{ … }`
  std::vector<VariableDefinition> variables;
  std::vector<Directive> directives;
  std::vector<Field> selections;
  Location location;
};

/// `fragment Name on Type @directives { … }`
struct FragmentDefinition {
  std::string name;
  std::string type_condition;
  std::vector<Directive> directives;
  std::vector<Field> selections;
  Location location;
};

struct Document {
  std::vector<Operation> operations;
  std::vector<FragmentDefinition> fragments;

  const FragmentDefinition* FindFragment(std::string_view name) const {
    for (const auto& f : fragments) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
};

// ---- Type system definitions (the schema file) ----

struct InputValueDefinition {
  std::string name;
  TypeRef type;
  std::optional<Value> default_value;
};

struct FieldDefinition {
  std::string name;
  TypeRef type;
  std::vector<InputValueDefinition> arguments;
  std::vector<Directive> directives;

  const Directive* FindDirective(std::string_view directive) const {
    for (const auto& d : directives) {
      if (d.name == directive) return &d;
    }
    return nullptr;
  }
};

enum class TypeKind { kScalar, kObject, kInputObject, kEnum };

struct TypeDefinition {
  TypeKind kind = TypeKind::kObject;
  std::string name;
  std::vector<FieldDefinition> fields;  // object fields or input fields
  std::vector<std::string> enum_values;
  std::vector<Directive> directives;

  const FieldDefinition* FindField(std::string_view field) const {
    for (const auto& f : fields) {
      if (f.name == field) return &f;
    }
    return nullptr;
  }
  bool HasDirective(std::string_view directive) const {
    for (const auto& d : directives) {
      if (d.name == directive) return true;
    }
    return false;
  }
};

}  // namespace tavrimo::graphql
