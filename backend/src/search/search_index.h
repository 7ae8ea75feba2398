#pragma once
// The full-text index of files' text (SQLite FTS5), one row per FileNode, always read within
// one tenant and one request. Every value, the user's search words included, reaches SQL as a
// bound parameter; the words are quoted so that none of them is read as FTS5 query syntax.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::search {

/// Replaces the indexed text of one file.
Status IndexFileText(db::Database& db, const std::string& tenant_id, const std::string& request_id,
                     const std::string& file_id, const std::string& file_name,
                     const std::string& text);

/// The text indexed for the agency's file; nullopt when none was extracted yet.
Result<std::optional<std::string>> IndexedText(db::Database& db, const std::string& tenant_id,
                                               const std::string& file_id);

/// The FTS5 query for the user's words: each whitespace-separated word as a quoted phrase (inner
/// quotes doubled), all required. nullopt when there is no word.
std::optional<std::string> ToMatchQuery(std::string_view term);

/// Length of UTF-8 `text` in UTF-16 code units (what the interface's string offsets count).
std::size_t Utf16Length(std::string_view text);

struct SearchOptions {
  int max_hits = 50;
  int max_snippets_per_hit = 3;
};

/// {hits: [{fileId, fileName, matchCount, snippets: [{text, matchStart, matchLength}]}],
/// scanned}: the request's indexed files matching every word, best first. Offsets are in
/// UTF-16 code units.
Result<nlohmann::json> SearchRequestText(db::Database& db, const std::string& tenant_id,
                                         const std::string& request_id,
                                         const std::string& match_query,
                                         const SearchOptions& options = {});

}  // namespace tavrimo::search
