#pragma once
// The store's SQL is written once, in the common form both engines read (see
// docs/ARCHITECTURE.md, "SQL on both engines"): `?` placeholders and a few SQLite spellings.
// For PostgreSQL it is rewritten here, once per statement text: placeholders become `$n` and the
// handful of SQLite-only forms get their PostgreSQL spelling from a small table. Nothing of a
// value ever passes through here: values stay bound parameters on both engines.

#include <string>
#include <string_view>

namespace tavrimo::db {

enum class Engine { kSqlite, kPostgres };

/// `sql` as `engine` reads it. SQLite reads the common form as it stands.
std::string ForEngine(Engine engine, std::string_view sql);

/// Placeholders only: `?` → `$1`, `$2`, … in order and `?N` → `$N`; question marks inside
/// quoted text, quoted names and comments stay as they are.
std::string NumberPlaceholders(std::string_view sql);

}  // namespace tavrimo::db
