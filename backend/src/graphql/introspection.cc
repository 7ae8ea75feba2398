/*
 * Builds one JSON object from a parsed schema. ModelIntrospection walks the models, then the
 * declared type names, and asks CustomOperations for the query and mutation roots. A model's own
 * fields, non-model fields, operations and arguments all go through FieldEntry, which leaves the
 * form of the type to TypeOf, so a change in either shows up in several sections at once. Nothing
 * is kept between calls and the schema is only read.
 */
#include "graphql/introspection.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

// The model test comes first so that a name known both as a model and as an object type is tagged
// "model". A name that matches no case, such as a scalar, is returned as a bare string instead of
// a one-key object.
json TypeOf(const Schema& schema, const std::string& name) {
  if (schema.FindModel(name) != nullptr) return {{"model", name}};
  const auto* type = schema.FindType(name);
  if (type != nullptr && type->kind == TypeKind::kEnum) return {{"enum", name}};
  if (type != nullptr && type->kind == TypeKind::kObject) return {{"nonModel", name}};
  if (type != nullptr && type->kind == TypeKind::kInputObject) return {{"input", name}};
  return name;
}

json FieldEntry(const Schema& schema, const std::string& name, const TypeRef& type) {
  // For a list, isRequired speaks of the items and isArrayNullable of the list itself: [String!]
  // gives isRequired true and isArrayNullable true, while [String]! gives false for both.
  json field = {{"name", name},
                {"isArray", type.list},
                {"type", TypeOf(schema, type.name)},
                {"isRequired", type.list ? type.item_non_null : type.non_null},
                {"attributes", json::array()}};
  if (type.list) field["isArrayNullable"] = !type.non_null;
  return field;
}

json ModelEntry(const Schema& schema, const ModelInfo& model) {
  json fields = json::object();
  for (const auto& f : model.fields) {
    json entry = FieldEntry(schema, f.name, f.type);
    if (f.read_only) entry["isReadOnly"] = true;
    fields[f.name] = std::move(entry);
  }
  // Relations are written after the plain fields, so a relation replaces a field of the same name.
  for (const auto& r : model.relations) {
    fields[r.field] = {
        {"name", r.field},
        {"isArray", true},
        {"type", {{"model", r.related_model}}},
        {"isRequired", false},
        {"attributes", json::array()},
        {"isArrayNullable", true},
        {"association",
         {{"connectionType", "HAS_MANY"}, {"associatedWith", json::array({r.reference})}}}};
  }
  json attributes = json::array({{{"type", "model"}, {"properties", json::object()}}});
  for (const auto& index : model.indexes) {
    // Order matters: the partition key leads and the sort keys follow as declared, so partition a
    // with sort keys b and c gives [a, b, c].
    json keys = json::array({index.partition_key});
    for (const auto& sk : index.sort_keys) keys.push_back(sk);
    attributes.push_back(
        {{"type", "key"},
         {"properties",
          {{"name", index.name}, {"queryField", index.query_field}, {"fields", keys}}}});
  }
  return {{"name", model.name},
          {"fields", std::move(fields)},
          {"syncable", true},
          {"pluralName", model.plural},
          {"attributes", std::move(attributes)},
          {"primaryKeyInfo",
           {{"isCustomPrimaryKey", false},
            {"primaryKeyFieldName", "id"},
            {"sortKeyFieldNames", json::array()}}}};
}

json CustomOperations(const Schema& schema, OperationKind kind) {
  json out = json::object();
  const TypeDefinition* root = schema.RootType(kind);
  // A schema without this root still yields an empty object, so the section is present in the
  // result.
  if (root == nullptr) return out;
  for (const auto& field : root->fields) {
    const auto* info = schema.FindRootField(kind, field.name);
    if (info == nullptr || info->kind != RootFieldKind::kCustom) continue;
    json op = FieldEntry(schema, field.name, field.type);
    op.erase("attributes");
    if (!field.arguments.empty()) {
      json arguments = json::object();
      for (const auto& a : field.arguments) {
        json argument = FieldEntry(schema, a.name, a.type);
        argument.erase("attributes");
        arguments[a.name] = std::move(argument);
      }
      op["arguments"] = std::move(arguments);
    }
    out[field.name] = std::move(op);
  }
  return out;
}

}  // namespace

json ModelIntrospection(const Schema& schema) {
  json models = json::object();
  for (const auto& model : schema.models()) models[model.name] = ModelEntry(schema, model);
  json enums = json::object();
  json non_models = json::object();
  for (const auto& name : schema.declared_type_names()) {
    const auto* type = schema.FindType(name);
    // The pointer is used directly, so each declared name must resolve through FindType.
    if (type->kind == TypeKind::kEnum) {
      enums[name] = {{"name", name}, {"values", type->enum_values}};
    } else if (type->kind == TypeKind::kObject && schema.FindModel(name) == nullptr &&
               name != "Query" && name != "Mutation" && name != "Subscription") {
      json fields = json::object();
      for (const auto& f : type->fields) fields[f.name] = FieldEntry(schema, f.name, f.type);
      non_models[name] = {{"name", name}, {"fields", std::move(fields)}};
    }
  }
  return {{"version", 1},
          {"models", std::move(models)},
          {"enums", std::move(enums)},
          {"nonModels", std::move(non_models)},
          {"queries", CustomOperations(schema, OperationKind::kQuery)},
          {"mutations", CustomOperations(schema, OperationKind::kMutation)}};
}

}  // namespace tavrimo::graphql
