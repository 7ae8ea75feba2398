#pragma once
// Where the store lives, as given by `--database`: nothing (SQLite in the data folder) or
// `postgresql://USER@HOST:PORT/DB?sslmode=…`. A password never comes this way: command lines are
// visible to every user of the machine and end up in shell histories and process listings. The
// PostgreSQL client library reads it from PGPASSWORD or the password file (PGPASSFILE,
// ~/.pgpass) itself.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace tavrimo::db {

struct PostgresTarget {
  /// Connection keywords and values for the client library, in order (host, port, dbname, …):
  /// handed over as separate values, never spliced into a connection string.
  std::vector<std::pair<std::string, std::string>> params;
  /// The URL without anything secret, for logs and messages.
  std::string display;
};

/// Parses a `postgresql://` (or `postgres://`) URL. InvalidArgument for another scheme, a
/// password in the URL, a missing database name, a bad port or an unknown query setting.
Result<PostgresTarget> ParsePostgresUrl(std::string_view url);

/// True when `text` names a PostgreSQL database rather than a file or folder.
bool IsPostgresUrl(std::string_view text);

}  // namespace tavrimo::db
