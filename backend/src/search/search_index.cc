/*
 * Stores file text for full-text search and answers queries over it. A file has two rows tied by
 * one number: search_docs says who owns it, and search_text holds the words under rowid = doc, so
 * reads join the two to stay within a tenant. A search term goes through ToMatchQuery, then
 * SearchRequestText ranks the files and hands each excerpt to AddSnippets, which turns marker
 * bytes into offsets. Those bytes must therefore be absent from indexed names and text.
 */
#include "search/search_index.h"

namespace tavrimo::search {

using json = nlohmann::json;

namespace {

// Markers FTS5 puts around each match in snippets; control characters that extracted text
// never keeps (the indexer removes them).
constexpr char kOpen = '\x02';
constexpr char kClose = '\x03';

// A stray opening byte in a file name would be counted as a match later, so both indexed columns
// pass through here.
std::string WithoutMarkers(std::string text) {
  std::erase_if(text, [](char c) { return c == kOpen || c == kClose; });
  return text;
}

/// One snippet entry per highlighted match of a marked snippet.
void AddSnippets(const std::string& marked, int max, json& out) {
  std::string plain;
  std::vector<std::pair<std::size_t, std::size_t>> matches;  // UTF-16 start, length
  // `units` counts only what went into `plain`, so offsets ignore the markers. With "é fee" and
  // "fee" marked, the opening marker sets start = 2, the closing one sees units = 5, and the match
  // is (2, 3).
  std::size_t units = 0, start = 0;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const char c = marked[i];
    if (c == kOpen) {
      start = units;
      continue;
    }
    if (c == kClose) {
      matches.emplace_back(start, units - start);
      continue;
    }
    plain += c;
    const auto b = static_cast<unsigned char>(c);
    // Continuation bytes add nothing, and a four-byte character adds 2 because UTF-16 stores it as
    // a surrogate pair.
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  for (const auto& [s, n] : matches) {
    // Each entry repeats the whole excerpt and differs only in its offsets.
    if (static_cast<int>(out.size()) >= max) break;
    out.push_back({{"text", plain}, {"matchStart", s}, {"matchLength", n}});
  }
}

}  // namespace

Status IndexFileText(db::Database& db, const std::string& tenant_id, const std::string& request_id,
                     const std::string& file_id, const std::string& file_name,
                     const std::string& text) {
  // search_text has no file id, so the old text row can only be found through its doc number. No
  // transaction is opened here; replacing all or nothing depends on the caller holding one.
  auto old = db.QueryOne("SELECT doc FROM search_docs WHERE tenant_id = ? AND file_id = ?",
                         {tenant_id, file_id});
  if (!old) return old.error();
  if (old->has_value()) {
    const auto doc = (**old)[0];
    if (auto s = db.Exec("DELETE FROM search_text WHERE rowid = ?", {doc}); !s) return s;
    if (auto s = db.Exec("DELETE FROM search_docs WHERE doc = ?", {doc}); !s) return s;
  }
  if (auto s = db.Exec(
          "INSERT INTO search_docs (tenant_id, request_id, file_id, file_name) VALUES (?, ?, ?, ?)",
          {tenant_id, request_id, file_id, file_name});
      !s) {
    return s;
  }
  // Read before the next insert, which would change the connection's last row id.
  const std::int64_t doc = db.LastInsertRowId();
  return db.Exec("INSERT INTO search_text (rowid, name, body) VALUES (?, ?, ?)",
                 {doc, WithoutMarkers(file_name), WithoutMarkers(text)});
}

Result<std::optional<std::string>> IndexedText(db::Database& db, const std::string& tenant_id,
                                               const std::string& file_id) {
  auto row = db.QueryOne(
      "SELECT t.body FROM search_docs d JOIN search_text t ON t.rowid = d.doc"
      " WHERE d.tenant_id = ? AND d.file_id = ?",
      {tenant_id, file_id});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<std::string>();
  // A row without a text body gives an empty string, which keeps "indexed but empty" apart from
  // "not indexed".
  const auto* body = std::get_if<std::string>(&(**row)[0]);
  return body ? std::optional<std::string>(*body) : std::optional<std::string>(std::string());
}

std::optional<std::string> ToMatchQuery(std::string_view term) {
  std::string query;
  std::size_t i = 0;
  while (i < term.size()) {
    while (i < term.size() && std::isspace(static_cast<unsigned char>(term[i]))) ++i;
    if (i >= term.size()) break;
    // The input tax "2020 becomes "tax" """2020": the inner quote is doubled, then the word is
    // wrapped. FTS5 reads phrases separated by spaces as AND.
    std::string word;
    while (i < term.size() && !std::isspace(static_cast<unsigned char>(term[i]))) {
      if (term[i] == '"') word += '"';
      if (term[i] != kOpen && term[i] != kClose && term[i] != '\0') word += term[i];
      ++i;
    }
    // A word made only of dropped bytes would otherwise add an empty phrase.
    if (word.empty()) continue;
    if (!query.empty()) query += ' ';
    query += '"' + word + '"';
  }
  if (query.empty()) return std::nullopt;
  return query;
}

// Must count as AddSnippets does, or offsets and lengths would disagree.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

// bm25 gives better matches smaller values, so ascending order puts the best first. The second
// step repeats MATCH because snippet and highlight need a running full-text query, and CROSS JOIN
// makes SQLite start from the few ranked rows.
Result<json> SearchRequestText(db::Database& db, const std::string& tenant_id,
                               const std::string& request_id, const std::string& match_query,
                               const SearchOptions& options) {
  auto scanned =
      db.QueryOne("SELECT COUNT(*) FROM search_docs WHERE tenant_id = ? AND request_id = ?",
                  {tenant_id, request_id});
  if (!scanned) return scanned.error();
  // Two steps: rank every match by bm25 alone and keep the best few, then build snippets and
  // count matches for those few only. Snippets and highlights cost far more than ranking, and
  // a common word matches nearly every file of a large request.
  auto rows = db.Query(
      "WITH best AS MATERIALIZED (SELECT search_text.rowid AS doc, bm25(search_text) AS score"
      " FROM search_text JOIN search_docs d ON d.doc = search_text.rowid"
      " WHERE search_text MATCH ?1 AND d.tenant_id = ?2 AND d.request_id = ?3"
      " ORDER BY score LIMIT ?4)"
      " SELECT d.file_id, d.file_name, snippet(search_text, -1, char(2), char(3), '…', 16),"
      " highlight(search_text, 0, char(2), char(3)) || highlight(search_text, 1, char(2), char(3))"
      " FROM best CROSS JOIN search_text CROSS JOIN search_docs d"
      " WHERE search_text MATCH ?1 AND search_text.rowid = best.doc AND d.doc = best.doc"
      " ORDER BY best.score",
      {match_query, tenant_id, request_id, std::int64_t{options.max_hits}});
  if (!rows) {
    // A query FTS5 cannot parse (it should not happen with quoted words) finds nothing.
    if (rows.error().message.find("fts5") != std::string::npos)
      rows = std::vector<db::Row>{};
    else
      return rows.error();
  }
  json hits = json::array();
  for (const auto& row : *rows) {
    // Covers the full name and body, so the count can exceed the matches visible in the short
    // excerpt.
    const auto& highlighted = std::get<std::string>(row[3]);
    const auto count = std::count(highlighted.begin(), highlighted.end(), kOpen);
    json snippets = json::array();
    AddSnippets(std::get<std::string>(row[2]), options.max_snippets_per_hit, snippets);
    hits.push_back({{"fileId", std::get<std::string>(row[0])},
                    {"fileName", std::get<std::string>(row[1])},
                    {"matchCount", count},
                    {"snippets", std::move(snippets)}});
  }
  return json{{"hits", std::move(hits)}, {"scanned", std::get<std::int64_t>((**scanned)[0])}};
}

}  // namespace tavrimo::search
