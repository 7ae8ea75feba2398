#pragma once
// Walking an agency's records of one model a row at a time, reading only a few columns: for
// work over thousands of records where building each whole record costs more than the work.

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "graphql/schema.h"

namespace tavrimo::store {

struct FieldScan {
  const graphql::ModelInfo* model = nullptr;
  std::string tenant;
  /// Fields to read, in the order the visitor finds them as columns 0..n-1.
  std::vector<std::string> fields;
  /// Only rows whose `in_field` holds one of `in_values` (an indexed column keeps this cheap).
  std::string in_field;
  std::vector<std::string> in_values;
};

/// Calls `visit` with each matching row, oldest first; stops at the first error either gives.
/// InvalidArgument for a field the model does not have.
Status ForEachRow(db::Database& db, const FieldScan& scan,
                  const std::function<Status(const db::Statement&)>& visit);

}  // namespace tavrimo::store
