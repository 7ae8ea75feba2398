#pragma once
// Generic storage of model records: one table per model, created and widened from the schema's
// registry; get/list/create/update/delete always within one tenant. Lists page by keyset and
// hand out signed continuation tokens. Not thread-safe: the caller (Store) serialises access.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"
#include "graphql/schema.h"
#include "store/page_token.h"

namespace tavrimo::store {

struct ListRequest {
  const graphql::ModelInfo* model = nullptr;
  /// Equality on one field (an index's partition key, or a relation's reference); empty = none.
  std::string key_field;
  nlohmann::json key_value;
  /// With an index: its sort key and an optional key condition ({eq, beginsWith, between, …}).
  std::string sort_field;
  nlohmann::json sort_condition;
  bool descending = false;
  nlohmann::json filter;  // coerced filter input, or null
  std::int64_t limit = 100;
  std::optional<std::string> next_token;
};

struct ListPage {
  nlohmann::json items = nlohmann::json::array();
  std::optional<std::string> next_token;

  nlohmann::json ToConnection() const&;  // {items, nextToken}
  nlohmann::json ToConnection() &&;      // the same, moving the rows out (pages can be large)
};

inline constexpr std::int64_t kDefaultListLimit = 100;
inline constexpr std::int64_t kMaxListLimit = 1000;

class ModelStore {
 public:
  ModelStore(db::Database& db, const graphql::Schema& schema, PageTokenSigner signer)
      : db_(db), schema_(schema), signer_(std::move(signer)) {}

  /// Creates missing tables, columns and indexes (idempotent).
  Status Migrate();

  Result<std::optional<nlohmann::json>> Get(const graphql::ModelInfo& model,
                                            const std::string& tenant, const std::string& id);
  Result<ListPage> List(const std::string& tenant, const ListRequest& request);
  /// Inserts `input` (declared fields only). Sets id (unless given), tenant, createdAt, updatedAt.
  Result<nlohmann::json> Create(const graphql::ModelInfo& model, const std::string& tenant,
                                const nlohmann::json& input);
  /// Updates the fields present in `input` (null clears). NotFound outside the tenant.
  Result<nlohmann::json> Update(const graphql::ModelInfo& model, const std::string& tenant,
                                const nlohmann::json& input);
  /// Deletes and answers the deleted record. NotFound outside the tenant.
  Result<nlohmann::json> Delete(const graphql::ModelInfo& model, const std::string& tenant,
                                const std::string& id);

  /// Compare-and-set: updates `changes` only while `field` still holds `expected` (compared as
  /// stored; a null expected matches a missing value). Conflict "version conflict: …" otherwise.
  Result<nlohmann::json> UpdateIf(const graphql::ModelInfo& model, const std::string& tenant,
                                  const std::string& id, const std::string& field,
                                  const nlohmann::json& expected, const nlohmann::json& changes);

  /// Records of `model` whose `field` equals `value`, across all tenants. Only for lookups that
  /// happen before a tenant is known (the user pool's directory); never reachable from GraphQL.
  Result<std::vector<nlohmann::json>> FindAcrossTenants(const graphql::ModelInfo& model,
                                                        const std::string& field,
                                                        const nlohmann::json& value,
                                                        std::int64_t limit = 10);

  /// The tenant of the model's one record: nullopt when it has none or several. Answers which
  /// agency a server that holds only one is, before any agency is named.
  Result<std::optional<std::string>> SoleRecordTenant(const graphql::ModelInfo& model);

  db::Database& db() { return db_; }
  const graphql::Schema& schema() const { return schema_; }

 private:
  Result<nlohmann::json> ReadRow(const graphql::ModelInfo& model, db::Statement& statement);
  std::string SelectList(const graphql::ModelInfo& model) const;

  db::Database& db_;
  const graphql::Schema& schema_;
  PageTokenSigner signer_;
};

}  // namespace tavrimo::store
