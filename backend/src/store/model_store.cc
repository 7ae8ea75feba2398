/*
 * Turns the schema's model descriptions into SQL that creates tables and reads, pages and changes
 * JSON records. Migrate has to run first, because the other methods name the tables and columns it
 * makes. Rows are read through SelectList and ReadRow, which agree on one column order: seq, then
 * the fields in schema order. Every record method works within one tenant except FindAcrossTenants
 * and SoleRecordTenant. List keeps no state between pages; its position travels in a token made by
 * signer_.
 */
#include "store/model_store.h"

#include <set>

#include "store/columns.h"
#include "store/filter_sql.h"
#include "store/ids.h"

namespace tavrimo::store {
namespace {

using json = nlohmann::json;

/// Fields the interface filters lists by with `eq`; each gets an index beside the ID fields.
const std::set<std::string>& FilteredFields() {
  static const std::set<std::string> fields = {"status", "state",     "kind", "email",
                                               "phone",  "displayId", "slug", "userId"};
  return fields;
}

// A missing value sorts as an empty string. With a bare NULL, the comparisons List uses to
// continue after a page would never be true and such rows would drop out. Migrate indexes this
// same expression, so a change here must reach both places for the index to keep serving the sort.
std::string SortExpression(const std::string& field) {
  return "COALESCE(" + ColumnName(field) + ", '')";
}

// The bare table name, for binding as a value in the catalog queries and for building index names
// inside their own quotes.
std::string Unquoted(const graphql::ModelInfo& model) { return "m_" + model.name; }

}  // namespace

// Copies the page and runs the moving overload on the copy, so both share one body and this page
// keeps its rows.
json ListPage::ToConnection() const& { return ListPage(*this).ToConnection(); }

json ListPage::ToConnection() && {
  json connection = json::object();
  connection["items"] = std::move(items);
  // The key is present on the last page too, as JSON null.
  connection["nextToken"] = next_token ? json(*next_token) : json(nullptr);
  return connection;
}

// Runs in one transaction, and Commit is reached only if every statement succeeded. For each model
// the order matters: base table, then missing columns, then indexes, which name those columns.
// Columns that the schema no longer declares are left in place.
Status ModelStore::Migrate() {
  auto tx = db::Transaction::Begin(db_);
  if (!tx) return tx.error();
  for (const auto& model : schema_.models()) {
    const std::string table = TableName(model);
    // seq numbers rows in order of insertion and gives lists a unique tie-breaker. id is unique
    // across the whole table, not per tenant, so two tenants cannot hold the same id.
    if (auto s = db_.Exec("CREATE TABLE IF NOT EXISTS " + table +
                          " (seq INTEGER PRIMARY KEY AUTOINCREMENT, \"id\" TEXT NOT NULL UNIQUE,"
                          " \"tenant_id\" TEXT NOT NULL)");
        !s) {
      return s;
    }
    // Adding a column that already exists is an error, so the present ones are read first. The two
    // engines keep this catalog in different places.
    auto existing = db_.engine() == db::Engine::kPostgres
                        ? db_.Query(
                              "SELECT column_name FROM information_schema.columns"
                              " WHERE table_schema = current_schema() AND table_name = ?",
                              {Unquoted(model)})
                        : db_.Query("SELECT name FROM pragma_table_info(?)", {Unquoted(model)});
    if (!existing) return existing.error();
    std::set<std::string> have;
    for (const auto& row : *existing) have.insert(std::get<std::string>(row[0]));
    for (const auto& field : model.fields) {
      // These two were made by CREATE TABLE. tenantId is stored as tenant_id, so looking for the
      // field name in `have` would not find it.
      if (field.name == "id" || field.name == "tenantId" || have.count(field.name) != 0) continue;
      if (auto s = db_.Exec("ALTER TABLE " + table + " ADD COLUMN " + ColumnName(field) + " " +
                            std::string(ColumnType(field)));
          !s) {
        return s;
      }
    }
    const std::string prefix = "\"ix_" + Unquoted(model) + "_";
    if (auto s = db_.Exec("CREATE INDEX IF NOT EXISTS " + prefix + "tenant\" ON " + table +
                          " (tenant_id, seq)");
        !s) {
      return s;
    }
    // Columns follow the order in which List filters and sorts. Partition key a with sort key b
    // gives (tenant_id, a, COALESCE(b, ''), seq).
    for (const auto& index : model.indexes) {
      std::string columns = "tenant_id, " + ColumnName(index.partition_key);
      for (const auto& sk : index.sort_keys) columns += ", " + SortExpression(sk);
      if (auto s = db_.Exec("CREATE INDEX IF NOT EXISTS " + prefix + index.name + "\" ON " + table +
                            " (" + columns + ", seq)");
          !s) {
        return s;
      }
    }
    for (const auto& field : model.fields) {
      // Looked up before a tenant is known (FindAcrossTenants): sign-in and every request's
      // membership check by userId, tenant creation by slug.
      if ((field.name == "userId" || field.name == "slug") && !field.type.list) {
        if (auto s = db_.Exec("CREATE INDEX IF NOT EXISTS " + prefix + "all_" + field.name +
                              "\" ON " + table + " (" + ColumnName(field) + ")");
            !s) {
          return s;
        }
      }
      // Covers references to other records (fields of type ID) and the names in FilteredFields.
      // List-valued fields are passed over below.
      const bool filtered =
          (field.type.name == "ID" && field.name != "id" && field.name != "tenantId") ||
          FilteredFields().count(field.name) != 0;
      if (!filtered || field.type.list) continue;
      if (auto s = db_.Exec("CREATE INDEX IF NOT EXISTS " + prefix + "f_" + field.name + "\" ON " +
                            table + " (tenant_id, " + ColumnName(field) + ")");
          !s) {
        return s;
      }
    }
  }
  return tx->Commit();
}

std::string ModelStore::SelectList(const graphql::ModelInfo& model) const {
  std::string columns = "seq";
  for (const auto& field : model.fields) columns += ", " + ColumnName(field);
  return columns;
}

// The statement must stand on a row and come from a query that begins with SelectList. Column 0 is
// seq, so field i is read from column i + 1.
Result<json> ModelStore::ReadRow(const graphql::ModelInfo& model, db::Statement& statement) {
  json record = json::object();
  for (std::size_t i = 0; i < model.fields.size(); ++i) {
    const auto& field = model.fields[i];
    record[field.name] = FromColumn(field, statement.Column(static_cast<int>(i + 1)));
  }
  return record;
}

// Matches id and tenant together, so a record of another tenant looks the same as one that does
// not exist: an empty optional, not an error.
Result<std::optional<json>> ModelStore::Get(const graphql::ModelInfo& model,
                                            const std::string& tenant, const std::string& id) {
  auto statement = db_.Prepare("SELECT " + SelectList(model) + " FROM " + TableName(model) +
                               " WHERE \"id\" = ? AND tenant_id = ?");
  if (!statement) return statement.error();
  if (auto s = statement->BindAll({id, tenant}); !s) return s.error();
  auto row = statement->Step();
  if (!row) return row.error();
  if (!*row) return std::optional<json>();
  auto record = ReadRow(model, *statement);
  if (!record) return record.error();
  return std::optional<json>(std::move(record).value());
}

// The WHERE text grows in steps: tenant, key, sort condition, filter, token position. Values are
// bound by position, so each step must add its parameters in the order of its question marks.
Result<ListPage> ModelStore::List(const std::string& tenant, const ListRequest& request) {
  const auto& model = *request.model;
  // Zero or a negative limit means 100, and 5000 is cut to 1000.
  const std::int64_t limit =
      request.limit <= 0 ? kDefaultListLimit : std::min(request.limit, kMaxListLimit);
  // A fingerprint of the query, stored in the token so that it only continues the list it came
  // from. A changed filter, sort, direction or tenant makes the token invalid. The limit is left
  // out, so page size may differ from page to page.
  const std::string binding =
      Sha256Hex(json::array({model.name, request.key_field, request.key_value, request.sort_field,
                             request.sort_condition, request.descending, request.filter, tenant})
                    .dump())
          .substr(0, 24);
  std::string where = "tenant_id = ?";
  std::vector<db::Value> params = {tenant};
  if (!request.key_field.empty()) {
    const auto* field = model.FindField(request.key_field);
    if (field == nullptr) return Error::Internal("unknown key field " + request.key_field);
    where += " AND " + ColumnName(*field) + " = ?";
    params.push_back(ToOperand(*field, request.key_value));
  }
  if (!request.sort_field.empty() && !request.sort_condition.is_null()) {
    auto condition = CompileFilter(model, json{{request.sort_field, request.sort_condition}});
    if (!condition) return condition.error();
    where += " AND " + condition->sql;
    params.insert(params.end(), condition->params.begin(), condition->params.end());
  }
  // Appended even when request.filter is null, so CompileFilter must give a usable condition for
  // that case as well.
  auto filter = CompileFilter(model, request.filter);
  if (!filter) return filter.error();
  where += " AND " + filter->sql;
  params.insert(params.end(), filter->params.begin(), filter->params.end());

  const bool sorted = !request.sort_field.empty();
  const std::string sort = sorted ? SortExpression(request.sort_field) : "";
  const char* after = request.descending ? " < " : " > ";
  if (request.next_token) {
    auto payload = signer_.Verify(*request.next_token);
    if (!payload) return payload.error();
    // The types are checked before get<> below, which throws on a mismatch. A missing "n" or "s"
    // reads as null here and fails the same test.
    if (payload->value("b", "") != binding || !(*payload)["n"].is_number_integer() ||
        (sorted && !(*payload)["s"].is_string())) {
      return Error::InvalidArgument("Invalid nextToken");
    }
    const auto seq = (*payload)["n"].get<std::int64_t>();
    if (sorted) {
      // Continues strictly after the last row returned. Ascending from sort value "m" and seq 7,
      // it takes rows above "m", plus rows equal to "m" with seq above 7. The three parameters
      // fill the marks in that order.
      const auto last = (*payload)["s"].get<std::string>();
      where += " AND (" + sort + after + "? OR (" + sort + " = ? AND seq" + after + "?))";
      params.insert(params.end(), {last, last, seq});
    } else {
      where += std::string(" AND seq") + after + "?";
      params.push_back(seq);
    }
  }
  const std::string direction = request.descending ? " DESC" : " ASC";
  // seq runs in the same direction as the sort key. If the two differed, the token's comparison
  // would skip or repeat rows that share a sort value.
  std::string order = sorted ? sort + direction + ", seq" + direction : "seq" + direction;
  // The sort expression is selected once more after the fields, so the token stores the value that
  // was sorted on, with NULL already turned into an empty string.
  std::string sql = "SELECT " + SelectList(model) + (sorted ? ", " + sort : "") + " FROM " +
                    TableName(model) + " WHERE " + where + " ORDER BY " + order + " LIMIT ?";
  // Asks for one row beyond the page to learn whether more follow, without a count query.
  params.push_back(limit + 1);
  auto statement = db_.Prepare(sql);
  if (!statement) return statement.error();
  if (auto s = statement->BindAll(params); !s) return s.error();
  ListPage page;
  std::int64_t count = 0;
  json last_sort;
  std::int64_t last_seq = 0;
  while (true) {
    auto row = statement->Step();
    if (!row) return row.error();
    if (!*row) break;
    // The extra row is not returned. With a limit of 100, row 101 only triggers the token, which
    // still points at row 100 because last_seq and last_sort are set after this test.
    if (++count > limit) {
      json payload{{"b", binding}, {"n", last_seq}};
      if (sorted) payload["s"] = last_sort;
      page.next_token = signer_.Sign(payload);
      break;
    }
    auto record = ReadRow(model, *statement);
    if (!record) return record.error();
    page.items.push_back(std::move(record).value());
    last_seq = statement->Int(0);
    if (sorted) last_sort = statement->Text(static_cast<int>(model.fields.size() + 1));
  }
  return page;
}

Result<json> ModelStore::Create(const graphql::ModelInfo& model, const std::string& tenant,
                                const json& input) {
  // A missing, empty or non-string id gets a generated one.
  const std::string id =
      input.contains("id") && input["id"].is_string() && !input["id"].get<std::string>().empty()
          ? input["id"].get<std::string>()
          : NewId();
  const std::string now = NowIso();
  std::string columns = "\"id\", tenant_id";
  std::string marks = "?, ?";
  std::vector<db::Value> params = {id, tenant};
  for (const auto& field : model.fields) {
    if (field.name == "id" || field.name == "tenantId") continue;
    db::Value value;
    // Read-only fields share one timestamp, so they are equal in a new record, and values for them
    // in `input` are ignored.
    if (field.read_only) {
      value = now;
    } else if (auto it = input.find(field.name); it != input.end()) {
      value = ToColumn(field, *it);
    } else {
      // Fields not given are left to the column's default. Keys the model does not declare are
      // never looked at.
      continue;
    }
    columns += ", " + ColumnName(field);
    marks += ", ?";
    params.push_back(std::move(value));
  }
  if (auto s = db_.Exec(
          "INSERT INTO " + TableName(model) + " (" + columns + ") VALUES (" + marks + ")", params);
      !s) {
    // Because id is unique over the whole table, an id held by another tenant ends here as well.
    if (s.error().code == ErrorCode::kConflict) {
      return Error::Conflict("The conditional request failed (a " + model.name +
                             " with this id exists)");
    }
    return s.error();
  }
  // Read back so that the answer shows the values as stored.
  auto created = Get(model, tenant, id);
  if (!created) return created.error();
  if (!*created) return Error::Internal("created record vanished");
  return **created;
}

Result<json> ModelStore::Update(const graphql::ModelInfo& model, const std::string& tenant,
                                const json& input) {
  if (!input.contains("id") || !input["id"].is_string())
    return Error::InvalidArgument("id is required");
  // An empty field name means no guard, so the null `expected` is never looked at.
  return UpdateIf(model, tenant, input["id"].get<std::string>(), "", nullptr, input);
}

// The guard is part of the UPDATE's own WHERE, so no other write can fall between comparing and
// changing. Parameters go in as the SET values, id, tenant, then the expected value.
Result<json> ModelStore::UpdateIf(const graphql::ModelInfo& model, const std::string& tenant,
                                  const std::string& id, const std::string& field_name,
                                  const json& expected, const json& changes) {
  std::string sets;
  std::vector<db::Value> params;
  for (const auto& field : model.fields) {
    if (field.name == "id" || field.name == "tenantId") continue;
    if (field.read_only) {
      // Other read-only fields keep what Create gave them. A model with updatedAt gets a new time
      // even when `changes` names none of its fields.
      if (field.name == "updatedAt") {
        sets += std::string(sets.empty() ? "" : ", ") + ColumnName(field) + " = ?";
        params.push_back(NowIso());
      }
      continue;
    }
    auto it = changes.find(field.name);
    if (it == changes.end()) continue;
    sets += std::string(sets.empty() ? "" : ", ") + ColumnName(field) + " = ?";
    params.push_back(ToColumn(field, *it));
  }
  std::string where = " WHERE \"id\" = ? AND tenant_id = ?";
  params.push_back(id);
  params.push_back(tenant);
  // An unknown guard field is an error; treating it as no guard would turn a conditional update
  // into an unconditional one.
  const graphql::ModelField* guarded = field_name.empty() ? nullptr : model.FindField(field_name);
  if (!field_name.empty() && guarded == nullptr)
    return Error::Internal("unknown field " + field_name);
  // Plain = is never true for NULL, so a null `expected` would not match a missing value.
  if (guarded != nullptr) {
    where += " AND " + ColumnName(*guarded) + " IS NOT DISTINCT FROM ?";
    params.push_back(ToColumn(*guarded, expected));
  }
  if (!sets.empty()) {
    if (auto s = db_.Exec("UPDATE " + TableName(model) + " SET " + sets + where, params); !s)
      return s.error();
  }
  // A missing record and a failed guard both update zero rows; this read tells them apart.
  auto current = Get(model, tenant, id);
  if (!current) return current.error();
  if (!*current) return Error::NotFound(model.name + " not found: " + id);
  // With no SET list no UPDATE ran, so Changes() would speak of an earlier statement and the guard
  // is checked on the record just read. Otherwise the test relies on Get leaving the UPDATE's
  // count alone. Example: expected 3 but stored 4 changes no row, and 4 != 3 gives Conflict.
  if (sets.empty() || db_.Changes() == 0) {
    if (guarded != nullptr && (**current)[field_name] != expected) {
      return Error::Conflict("version conflict: " + model.name + " " + id + " has " + field_name +
                             " " + (**current)[field_name].dump() + ", expected " +
                             expected.dump());
    }
  }
  return **current;
}

// An aggregate without GROUP BY gives one row even for an empty table. MIN(tenant_id) is used only
// when the count is 1, where it is that record's tenant.
Result<std::optional<std::string>> ModelStore::SoleRecordTenant(const graphql::ModelInfo& model) {
  auto row = db_.QueryOne("SELECT COUNT(*), MIN(tenant_id) FROM " + TableName(model));
  if (!row) return row.error();
  if (!*row) return std::optional<std::string>();
  const auto* count = std::get_if<std::int64_t>(&(**row)[0]);
  const auto* tenant = std::get_if<std::string>(&(**row)[1]);
  if (count == nullptr || *count != 1 || tenant == nullptr) return std::optional<std::string>();
  return std::optional<std::string>(*tenant);
}

Result<std::vector<json>> ModelStore::FindAcrossTenants(const graphql::ModelInfo& model,
                                                        const std::string& field_name,
                                                        const json& value, std::int64_t limit) {
  const auto* field = model.FindField(field_name);
  if (field == nullptr) return Error::Internal("unknown field " + field_name);
  // tenant_id comes after the fields, at column fields.size() + 1, and is put into each record so
  // the caller learns whose it is. The limit is used as given, without List's default or cap.
  auto statement =
      db_.Prepare("SELECT " + SelectList(model) + ", tenant_id FROM " + TableName(model) +
                  " WHERE " + ColumnName(*field) + " = ? ORDER BY seq LIMIT ?");
  if (!statement) return statement.error();
  if (auto s = statement->BindAll({ToOperand(*field, value), limit}); !s) return s.error();
  std::vector<json> out;
  while (true) {
    auto row = statement->Step();
    if (!row) return row.error();
    if (!*row) break;
    auto record = ReadRow(model, *statement);
    if (!record) return record.error();
    (*record)["tenantId"] = statement->Text(static_cast<int>(model.fields.size() + 1));
    out.push_back(std::move(record).value());
  }
  return out;
}

Result<json> ModelStore::Delete(const graphql::ModelInfo& model, const std::string& tenant,
                                const std::string& id) {
  // Read before deleting, since the answer is the record as it was.
  auto current = Get(model, tenant, id);
  if (!current) return current.error();
  if (!*current) return Error::NotFound(model.name + " not found: " + id);
  if (auto s = db_.Exec("DELETE FROM " + TableName(model) + " WHERE \"id\" = ? AND tenant_id = ?",
                        {id, tenant});
      !s) {
    return s.error();
  }
  return **current;
}

}  // namespace tavrimo::store
