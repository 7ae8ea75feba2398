#pragma once
// Expands a selection set the way executing it would read it: fragment spreads and inline
// fragments give way to the fields they select, and the fields answering under one response
// key become one field whose selection set is all of theirs together. The executor, the cost
// estimate and the completion plans then see plain fields only, so a fragment can neither
// change an answer nor hide what a query costs.
//
// The expansion is bounded: fragments let a short document stand for an enormous one (each
// fragment spreading the next twice doubles it), so the fields read and their depth are
// counted and the expansion stops with an error past the limits.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/result.h"
#include "graphql/ast.h"

namespace tavrimo::graphql {

struct ExpansionLimits {
  /// Fields read while expanding (over all operations of a document when validating).
  std::size_t max_fields = 20000;
  int max_depth = 40;
};

/// Two fields that answer under one key but could answer differently (`a: id a: displayId`).
struct FieldConflict {
  std::string response_key;
  std::string reason;
  Location first;
  Location second;
};

/// For execution: `@skip`/`@include` are decided by `variables` (the coerced ones) and skipped
/// fields and fragments are left out. The fields returned carry no directives and no fragments.
/// The document must have passed validation.
Result<std::vector<Field>> ExpandForExecution(const Document& document,
                                              const std::vector<Field>& selections,
                                              const nlohmann::json& variables,
                                              const ExpansionLimits& limits = {});

/// For validation: every field counts whatever its directives say. Adds to `conflicts` the
/// response keys whose fields differ in name or arguments (at any depth). Unknown fragments are
/// passed over (validation reports them). `fields_read` carries the count of fields read across
/// the operations of one document, which the limit applies to; an error only past the limits.
Result<std::vector<Field>> ExpandForValidation(const Document& document,
                                               const std::vector<Field>& selections,
                                               std::vector<FieldConflict>& conflicts,
                                               std::size_t& fields_read,
                                               const ExpansionLimits& limits = {});

/// Whether two argument lists are the same, argument for argument (in any order).
bool SameArguments(const std::vector<Argument>& a, const std::vector<Argument>& b);

}  // namespace tavrimo::graphql
