/*
 * Builds one SELECT over the chosen columns and hands the live statement to the visitor at each
 * row instead of collecting results. Field names are checked against the model before they reach
 * the SQL text; the tenant and wanted values are bound.
 */
#include "store/field_scan.h"

#include "store/columns.h"

namespace tavrimo::store {

Status ForEachRow(db::Database& db, const FieldScan& scan,
                  const std::function<Status(const db::Statement&)>& visit) {
  if (scan.model == nullptr) return Error::Internal("no model to scan");
  std::string select;
  for (const auto& field : scan.fields) {
    if (scan.model->FindField(field) == nullptr) return Error::InvalidArgument("no field " + field);
    select += (select.empty() ? "" : ", ") + ColumnName(field);
  }
  if (scan.model->FindField(scan.in_field) == nullptr)
    return Error::InvalidArgument("no field " + scan.in_field);
  // Comes after the name checks, so an unknown field is an error even when there is nothing to
  // look for.
  if (select.empty() || scan.in_values.empty()) return Status::Ok();
  std::string marks;
  // The tenant goes first, as its placeholder does: two wanted values make "?, ?" and three
  // parameters.
  std::vector<db::Value> params = {scan.tenant};
  for (const auto& value : scan.in_values) {
    marks += marks.empty() ? "?" : ", ?";
    params.emplace_back(value);
  }
  auto statement = db.Prepare("SELECT " + select + " FROM " + TableName(*scan.model) +
                              " WHERE tenant_id = ? AND " + ColumnName(scan.in_field) + " IN (" +
                              marks + ") ORDER BY seq");
  if (!statement) return statement.error();
  if (auto s = statement->BindAll(params); !s) return s;
  for (;;) {
    auto row = statement->Step();
    if (!row) return row.error();
    if (!*row) return Status::Ok();
    if (auto s = visit(*statement); !s) return s;
  }
}

}  // namespace tavrimo::store
