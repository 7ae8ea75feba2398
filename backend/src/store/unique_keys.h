#pragma once
// Keys that must be unique across records, enforced by the database itself so that no write
// path (a plain model update, an import, two desks at once) can make a second one:
// - an agency's portal slug, across all agencies, compared without case;
// - a request's display number within its agency, compared without case or surrounding spaces.
//
// Databases written before these indexes may already hold duplicates. They are settled when the
// index is first made: the oldest record keeps its key. A later agency with a taken slug loses
// the slug (its portal needs a new one); a later request keeps its number, readable as before,
// but is marked as a known duplicate outside the index, so only new numbers are held unique.

#include <string>
#include <string_view>

#include "core/result.h"
#include "db/sqlite.h"
#include "graphql/schema.h"

namespace tavrimo::store {

/// Makes both unique indexes (idempotent; settles old duplicates the first time).
Status EnsureUniqueKeys(db::Database& db, const graphql::Schema& schema);

/// The normal form display numbers are compared in: trimmed, ASCII upper case.
std::string DisplayIdKey(std::string_view display_id);

}  // namespace tavrimo::store
