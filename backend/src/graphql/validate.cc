#include "graphql/validate.h"

#include <set>

#include "graphql/coerce.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

class Validator {
 public:
  Validator(const Schema& schema, const Operation& operation)
      : schema_(schema), operation_(operation) {
    for (const auto& v : operation.variables) declared_.insert(v.name);
  }

  std::vector<GraphQLError> Run() {
    for (const auto& variable : operation_.variables) {
      const auto* type = schema_.FindType(variable.type.name);
      if (type == nullptr || type->kind == TypeKind::kObject) {
        Add("UnknownType", "Unknown type " + variable.type.name, variable.location, "");
      }
    }
    const TypeDefinition* root = schema_.RootType(operation_.kind);
    if (root == nullptr) {
      Add("UnknownOperation", "Schema is not configured for this operation", operation_.location,
          "");
      return std::move(errors_);
    }
    CheckSelections(*root, operation_.selections, "");
    return std::move(errors_);
  }

 private:
  void Add(const std::string& kind, const std::string& text, Location at, const std::string& path) {
    GraphQLError error;
    error.message = "Validation error of type " + kind + ": " + text + " @ '" + path + "'";
    error.error_type = "ValidationError";
    error.locations.push_back(at);
    errors_.push_back(std::move(error));
  }

  void CheckValue(const Value& value, const Location& at, const std::string& path) {
    if (value.kind == Value::Kind::kVariable && declared_.count(value.text) == 0) {
      Add("UndefinedVariable", "Undefined variable " + value.text, at, path);
    }
    for (const auto& item : value.items) CheckValue(item, at, path);
    for (const auto& [_, item] : value.fields) CheckValue(item, at, path);
  }

  void CheckSelections(const TypeDefinition& parent, const std::vector<Field>& fields,
                       const std::string& prefix) {
    for (const auto& field : fields) {
      const std::string path = prefix.empty() ? field.name : prefix + "/" + field.name;
      for (const auto& directive : field.directives) {
        Add("UnknownDirective", "Unknown directive " + directive.name, directive.location, path);
      }
      if (field.name == "__typename") {
        if (!field.arguments.empty() || !field.selections.empty()) {
          Add("SubSelectionNotAllowed",
              "Sub selection not allowed on leaf type String of field __typename", field.location,
              path);
        }
        continue;
      }
      const FieldDefinition* definition = parent.FindField(field.name);
      if (definition == nullptr) {
        Add("FieldUndefined",
            "Field '" + field.name + "' in type '" + parent.name + "' is undefined", field.location,
            path);
        continue;
      }
      std::set<std::string> given;
      for (const auto& argument : field.arguments) {
        given.insert(argument.name);
        bool known = false;
        for (const auto& a : definition->arguments) known = known || a.name == argument.name;
        if (!known) {
          Add("UnknownArgument", "Unknown field argument " + argument.name, argument.location,
              path);
        }
        CheckValue(argument.value, argument.location, path);
      }
      for (const auto& a : definition->arguments) {
        if (a.type.non_null && !a.default_value && given.count(a.name) == 0) {
          Add("MissingFieldArgument", "Missing field argument " + a.name, field.location, path);
        }
      }
      const TypeDefinition* type = schema_.FindType(definition->type.name);
      const bool composite = type != nullptr && type->kind == TypeKind::kObject;
      if (composite && field.selections.empty()) {
        Add("SubSelectionRequired",
            "Sub selection required for type " + definition->type.ToString() + " of field " +
                field.name,
            field.location, path);
      } else if (!composite && !field.selections.empty()) {
        Add("SubSelectionNotAllowed",
            "Sub selection not allowed on leaf type " + definition->type.ToString() + " of field " +
                field.name,
            field.location, path);
      } else if (composite) {
        CheckSelections(*type, field.selections, path);
      }
    }
  }

  const Schema& schema_;
  const Operation& operation_;
  std::set<std::string> declared_;
  std::vector<GraphQLError> errors_;
};

}  // namespace

std::vector<GraphQLError> ValidateOperation(const Schema& schema, const Operation& operation) {
  return Validator(schema, operation).Run();
}

Result<json> CoerceArguments(const Schema& schema, const FieldDefinition& definition,
                             const Field& field, const json& variables) {
  json out = json::object();
  for (const auto& a : definition.arguments) {
    const Argument* given = nullptr;
    for (const auto& argument : field.arguments) {
      if (argument.name == a.name) given = &argument;
    }
    const bool absent = given == nullptr || (given->value.kind == Value::Kind::kVariable &&
                                             !variables.contains(given->value.text));
    if (absent) {
      if (a.type.non_null) {
        return Error::InvalidArgument("Missing field argument " + a.name);
      }
      continue;
    }
    auto coerced = CoerceInput(schema, LiteralToJson(given->value, variables), a.type);
    if (!coerced) {
      return Error::InvalidArgument(
          "Validation error of type WrongType: argument '" + a.name + "' with value '" +
          LiteralToJson(given->value, variables).dump() + "' is not a valid '" + a.type.ToString() +
          "' - " + coerced.error().message);
    }
    out[a.name] = std::move(coerced).value();
  }
  return out;
}

}  // namespace tavrimo::graphql
