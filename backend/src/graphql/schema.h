#pragma once
// The service's schema: the type definitions of the schema file plus everything the model
// annotations imply (CRUD fields, filter/input/connection types, index queries), and a registry
// of models that the store and the configuration document are built from. Immutable once built;
// share it freely between threads.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "graphql/ast.h"

namespace tavrimo::graphql {

/// A stored field of a model (scalar, or a list of scalars).
struct ModelField {
  std::string name;
  TypeRef type;
  bool read_only = false;  // set by the server (createdAt, updatedAt)
  bool declared = true;    // false when added by the @model annotation
};

struct ModelIndex {
  std::string name;
  std::string query_field;
  std::string partition_key;
  std::vector<std::string> sort_keys;  // at most one
};

/// A related list read through a record: `Request.workOrders` → WorkOrder where requestId = id.
struct ModelRelation {
  std::string field;
  std::string related_model;
  std::string reference;  // field of the related model holding this record's id
};

struct ModelInfo {
  std::string name;
  std::string plural;  // "Requests"
  std::vector<ModelField> fields;
  std::vector<ModelIndex> indexes;
  std::vector<ModelRelation> relations;

  const ModelField* FindField(std::string_view field) const;
  const ModelRelation* FindRelation(std::string_view field) const;
  /// Whether the record exposes `tenantId` (all records are stored with a tenant either way).
  bool ExposesTenantId() const { return FindField("tenantId") != nullptr; }
};

enum class RootFieldKind {
  kGet,
  kList,
  kIndexList,
  kCreate,
  kUpdate,
  kDelete,
  kCustom,
  kSubscribe
};

struct RootFieldInfo {
  RootFieldKind kind = RootFieldKind::kCustom;
  const ModelInfo* model = nullptr;   // model operations
  const ModelIndex* index = nullptr;  // index lists
};

class Schema {
 public:
  /// Parses the schema text and expands the model annotations.
  static Result<std::shared_ptr<const Schema>> Build(std::string_view sdl);

  const TypeDefinition* FindType(std::string_view name) const;
  const TypeDefinition* RootType(OperationKind kind) const;
  const ModelInfo* FindModel(std::string_view name) const;
  const std::vector<ModelInfo>& models() const { return models_; }
  /// What a field of Query/Mutation/Subscription does; nullptr when the root has no such field.
  const RootFieldInfo* FindRootField(OperationKind kind, std::string_view field) const;
  /// Every type, by name: the schema file's, those its annotations imply, the built-in scalars
  /// and the introspection types.
  const std::map<std::string, TypeDefinition, std::less<>>& types() const { return types_; }
  /// Types as written in the schema file (before expansion), in file order.
  const std::vector<std::string>& declared_type_names() const { return declared_; }

  static bool IsBuiltinScalar(std::string_view name);

 private:
  friend class SchemaBuilder;
  std::map<std::string, TypeDefinition, std::less<>> types_;
  std::vector<ModelInfo> models_;
  std::map<std::string, RootFieldInfo, std::less<>> root_fields_[3];
  std::vector<std::string> declared_;
};

/// The schema file compiled into the binary.
std::string_view EmbeddedSchemaText();

/// The embedded schema, built once (aborts on a broken schema file: that is a build defect).
std::shared_ptr<const Schema> EmbeddedSchema();

}  // namespace tavrimo::graphql
