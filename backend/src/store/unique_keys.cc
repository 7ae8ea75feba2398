/*
 * Creates two partial unique indexes over expressions, after first settling rows that would make
 * their creation fail. Each index also serves as the sign that its settling is done: once it
 * exists, later starts skip that step. `seq` decides which record is the older. The work for both
 * runs in one transaction, opened by EnsureUniqueKeys.
 */
#include "store/unique_keys.h"

#include <iostream>

#include "store/columns.h"

namespace tavrimo::store {
namespace {

constexpr std::string_view kSlugIndex = "ux_tenant_slug";
constexpr std::string_view kDisplayIdIndex = "ux_request_display_id";
// Not a schema field: no GraphQL read or write reaches it.
constexpr std::string_view kDuplicateMark = "display_id_duplicate";

Result<bool> IndexExists(db::Database& db, std::string_view name) {
  auto row = db.QueryOne("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?",
                         {std::string(name)});
  if (!row) return row.error();
  return row->has_value();
}

Status EnsureUniqueSlugs(db::Database& db, const graphql::ModelInfo& tenant) {
  auto exists = IndexExists(db, kSlugIndex);
  if (!exists) return exists.error();
  if (*exists) return Status::Ok();
  const std::string table = TableName(tenant);
  const std::string slug = ColumnName("slug");
  // The index compares this expression and not the stored text, so " Springfield " and
  // "springfield" collide.
  const std::string key = "lower(trim(" + slug + "))";
  // Lists a row when another with the same key has a smaller seq. If seq 2, 5 and 9 share a slug,
  // 5 and 9 are listed and 2 keeps it.
  auto taken =
      db.Query("SELECT \"id\", " + slug + " FROM " + table + " AS t WHERE " + slug +
               " IS NOT NULL AND EXISTS (SELECT 1 FROM " + table + " AS o WHERE lower(trim(o." +
               slug + ")) = lower(trim(t." + slug + ")) AND o.seq < t.seq)");
  if (!taken) return taken.error();
  for (const auto& row : *taken) {
    const auto& id = std::get<std::string>(row[0]);
    std::cerr << "tavrimo_backend: agency " << id << " shared the portal slug "
              << std::get<std::string>(row[1])
              << " with an older agency; the slug stays with the older one\n";
    // A NULL slug falls outside the partial index. Were the duplicates left in place, creating the
    // index below would fail.
    if (auto s = db.Exec("UPDATE " + table + " SET " + slug + " = NULL WHERE \"id\" = ?", {id}); !s)
      return s;
  }
  return db.Exec("CREATE UNIQUE INDEX \"" + std::string(kSlugIndex) + "\" ON " + table + " (" +
                 key + ") WHERE " + slug + " IS NOT NULL");
}

Status EnsureUniqueDisplayIds(db::Database& db, const graphql::ModelInfo& request) {
  auto exists = IndexExists(db, kDisplayIdIndex);
  if (!exists) return exists.error();
  if (*exists) return Status::Ok();
  const std::string table = TableName(request);
  const std::string mark = "\"" + std::string(kDuplicateMark) + "\"";
  auto columns = db.Query("SELECT name FROM pragma_table_info(?) WHERE name = ?",
                          {table.substr(1, table.size() - 2), std::string(kDuplicateMark)});
  if (!columns) return columns.error();
  // SQLite refuses to add a column that is already there, and has no IF NOT EXISTS for it.
  if (columns->empty()) {
    if (auto s = db.Exec("ALTER TABLE " + table + " ADD COLUMN " + mark + " INTEGER"); !s) return s;
  }
  const std::string display = ColumnName("displayId");
  // Marks the later rows and leaves their numbers alone. With "R-7" at seq 3 and "r-7 " at seq 8
  // in one tenant, only seq 8 gets the mark.
  if (auto s =
          db.Exec("UPDATE " + table + " SET " + mark + " = 1 WHERE " + display +
                  " IS NOT NULL AND EXISTS (SELECT 1 FROM " + table +
                  " AS o WHERE o.tenant_id = " + table + ".tenant_id AND upper(trim(o." + display +
                  ")) = upper(trim(" + table + "." + display + ")) AND o.seq < " + table + ".seq)");
      !s) {
    return s;
  }
  // Changes() refers to the UPDATE above, so no other write may come between them.
  if (db.Changes() > 0) {
    std::cerr << "tavrimo_backend: " << db.Changes()
              << " request(s) share a display number with an older request of their agency; "
                 "they keep it, and new numbers are unique\n";
  }
  // Marked rows are left out, but the oldest holder of each number is in the index, so a new
  // request cannot take that number either.
  return db.Exec("CREATE UNIQUE INDEX \"" + std::string(kDisplayIdIndex) + "\" ON " + table +
                 " (tenant_id, upper(trim(" + display + "))) WHERE " + display +
                 " IS NOT NULL AND " + mark + " IS NULL");
}

}  // namespace

// " r-7\n" becomes "R-7", and text of blanks alone becomes empty. Only a to z are changed, so
// bytes of other UTF-8 characters pass through and the locale plays no part.
std::string DisplayIdKey(std::string_view display_id) {
  std::size_t first = 0;
  std::size_t last = display_id.size();
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (first < last && space(display_id[first])) ++first;
  while (last > first && space(display_id[last - 1])) --last;
  std::string key(display_id.substr(first, last - first));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

Status EnsureUniqueKeys(db::Database& db, const graphql::Schema& schema) {
  const auto* tenant = schema.FindModel("Tenant");
  const auto* request = schema.FindModel("Request");
  // A schema without either model has nothing to index, which counts as success.
  if (tenant == nullptr || request == nullptr) return Status::Ok();
  auto tx = db::Transaction::Begin(db);
  if (!tx) return tx.error();
  if (auto s = EnsureUniqueSlugs(db, *tenant); !s) return s;
  if (auto s = EnsureUniqueDisplayIds(db, *request); !s) return s;
  // Reached only when both steps succeeded, so cleared slugs, marks and indexes are committed
  // together.
  return tx->Commit();
}

}  // namespace tavrimo::store
