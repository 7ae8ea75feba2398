/*
 * Answers name lookups on a built Schema and holds the one process-wide copy of the embedded
 * schema. A name that is not found gives nullptr rather than an error. The pointers returned point
 * into the Schema itself, so they are good only while its shared_ptr is held.
 */
#include "graphql/schema.h"

#include <array>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "graphql/parser.h"

namespace tavrimo::graphql {

const ModelField* ModelInfo::FindField(std::string_view field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const ModelRelation* ModelInfo::FindRelation(std::string_view field) const {
  for (const auto& r : relations) {
    if (r.field == field) return &r;
  }
  return nullptr;
}

bool Schema::IsBuiltinScalar(std::string_view name) {
  // AddBuiltins in SchemaBuilder registers the same names as types. A name added only here passes
  // CollectModel but fails CheckReferences as unknown; one added only there is refused as a stored
  // field.
  static constexpr std::array<std::string_view, 14> kScalars = {
      "ID",      "String",      "Int",          "Float",    "Boolean", "AWSJSON",  "AWSDate",
      "AWSTime", "AWSDateTime", "AWSTimestamp", "AWSEmail", "AWSURL",  "AWSPhone", "AWSIPAddress"};
  for (auto s : kScalars) {
    if (s == name) return true;
  }
  return false;
}

const TypeDefinition* Schema::FindType(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

const TypeDefinition* Schema::RootType(OperationKind kind) const {
  switch (kind) {
    case OperationKind::kQuery:
      return FindType("Query");
    case OperationKind::kMutation:
      return FindType("Mutation");
    case OperationKind::kSubscription:
      return FindType("Subscription");
  }
  return nullptr;
}

const ModelInfo* Schema::FindModel(std::string_view name) const {
  for (const auto& m : models_) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

const RootFieldInfo* Schema::FindRootField(OperationKind kind, std::string_view field) const {
  // The enum value is the index into an array of three maps, so the operation kinds must stay
  // within 0 to 2.
  const auto& map = root_fields_[static_cast<int>(kind)];
  auto it = map.find(field);
  return it == map.end() ? nullptr : &it->second;
}

std::shared_ptr<const Schema> EmbeddedSchema() {
  static std::once_flag once;
  static std::shared_ptr<const Schema> schema;
  // Concurrent first callers wait here until the build ends.
  std::call_once(once, [] {
    auto built = Schema::Build(EmbeddedSchemaText());
    if (!built) {
      std::cerr << "tavrimo_backend: embedded schema is invalid: " << built.error().message << "\n";
      std::abort();
    }
    schema = std::move(built).value();
  });
  return schema;
}

}  // namespace tavrimo::graphql
