/*
 * Turns a PostgreSQL URL into connection keywords plus a printable form. ParsePostgresUrl cuts the
 * text from the outside in: scheme, query, database name, user, then host and port. Splitting is
 * done on the raw text and percent-decoding on the separate parts, so an encoded delimiter never
 * moves a boundary. The first problem found ends the parse with InvalidArgument, and the target is
 * filled in only after every part has passed.
 */
#include "db/database_url.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tavrimo::db {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one already separated part, so `a%2Fb` becomes `a/b`. A plus sign stays a plus sign.
Result<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: in `%41` the index is 0 and 2 is still below the size
    // 3, while `%4` is refused.
    if (i + 2 >= text.size())
      return Error::InvalidArgument("database URL: a % must be followed by two hex digits");
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0)
      return Error::InvalidArgument("database URL: a % must be followed by two hex digits");
    const char decoded = static_cast<char>(high * 16 + low);
    // The client library takes these values as C strings, which a NUL would cut short.
    if (decoded == '\0') return Error::InvalidArgument("database URL: no NUL characters");
    out += decoded;
    i += 2;
  }
  return out;
}

// Settings a URL may carry. Anything else (a password, a service file, an option string that
// could change server settings) is refused rather than passed on.
constexpr std::array<std::string_view, 5> kAllowedSettings = {
    "sslmode", "sslrootcert", "connect_timeout", "application_name", "host"};

}  // namespace

bool IsPostgresUrl(std::string_view text) {
  return text.starts_with("postgresql://") || text.starts_with("postgres://");
}

Result<PostgresTarget> ParsePostgresUrl(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("postgresql://")) {
    rest = url.substr(13);
  } else if (url.starts_with("postgres://")) {
    rest = url.substr(11);
  } else {
    return Error::InvalidArgument("database URL must start with postgresql://");
  }
  std::string_view query;
  // The query goes first because a `host` setting may hold slashes, which would otherwise be taken
  // for the start of the database name.
  if (const auto mark = rest.find('?'); mark != std::string_view::npos) {
    query = rest.substr(mark + 1);
    rest = rest.substr(0, mark);
  }
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos || slash + 1 == rest.size())
    return Error::InvalidArgument("database URL names no database (postgresql://USER@HOST/DB)");
  std::string_view authority = rest.substr(0, slash);
  const std::string_view database = rest.substr(slash + 1);
  if (database.find('/') != std::string_view::npos)
    return Error::InvalidArgument("database URL: the database name is one path part");

  PostgresTarget target;
  std::string user;
  // The last @ ends the user part, so an unencoded @ in a user name stays with the name.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    // Tested before decoding: a bare colon would introduce a password, while `%3A` is accepted as
    // a character of the user name.
    if (userinfo.find(':') != std::string_view::npos) {
      return Error::InvalidArgument(
          "database URL: no password on the command line; set PGPASSWORD or a password file "
          "(PGPASSFILE) instead");
    }
    auto decoded = PercentDecoded(userinfo);
    if (!decoded) return decoded.error();
    user = *decoded;
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  std::string port;
  // An IPv6 address has colons of its own, so brackets mark where it ends. `[::1]:5432` gives host
  // `::1` and port 5432; without brackets the last colon separates the port.
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos)
      return Error::InvalidArgument("database URL: unclosed [ in the host");
    const std::string_view after = host.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Error::InvalidArgument("database URL: bad host");
      port = std::string(after.substr(1));
    }
    host = host.substr(1, close - 1);
  } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
    port = std::string(host.substr(colon + 1));
    host = host.substr(0, colon);
  }
  if (!port.empty()) {
    int number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // The end check refuses trailing characters: `54x` parses as 54 but stops before the x. An
    // empty port skips this block and counts as not given.
    if (ec != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
      return Error::InvalidArgument("database URL: the port must be a number from 1 to 65535");
  }
  auto db_name = PercentDecoded(database);
  if (!db_name) return db_name.error();

  std::string host_text(host);
  std::vector<std::pair<std::string, std::string>> settings;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // When no & is left the query becomes empty, which ends the loop. Empty pieces, as in
    // `a=1&&b=2`, are skipped.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos)
      return Error::InvalidArgument("database URL: a setting needs a value");
    const std::string_view key = pair.substr(0, eq);
    // The key is compared undecoded and case-sensitively, so `SSLMODE` is refused as unknown.
    if (std::find(kAllowedSettings.begin(), kAllowedSettings.end(), key) ==
        kAllowedSettings.end()) {
      return Error::InvalidArgument("database URL: unknown setting " + std::string(key) +
                                    (key == "password" ? " (set PGPASSWORD or PGPASSFILE)" : ""));
    }
    auto value = PercentDecoded(pair.substr(eq + 1));
    if (!value) return value.error();
    // Kept apart from the other settings so that the host enters the parameters only once, whether
    // it came from the authority or from the query.
    if (key == "host") {
      // A socket folder given as a setting (postgresql://user@/db?host=/run/postgresql).
      if (!host_text.empty()) return Error::InvalidArgument("database URL: two hosts");
      host_text = *value;
    } else {
      settings.emplace_back(std::string(key), *value);
    }
  }

  // Empty parts are left out rather than passed as empty values, which leaves libpq to apply its
  // own defaults and environment variables.
  if (!host_text.empty()) target.params.emplace_back("host", host_text);
  if (!port.empty()) target.params.emplace_back("port", port);
  if (!user.empty()) target.params.emplace_back("user", user);
  target.params.emplace_back("dbname", *db_name);
  for (auto& setting : settings) target.params.push_back(std::move(setting));
  // Built from the decoded parts without the query settings, so it is meant for reading and need
  // not parse back to the same target.
  target.display = "postgresql://" + (user.empty() ? "" : user + "@") + host_text +
                   (port.empty() ? "" : ":" + port) + "/" + *db_name;
  return target;
}

}  // namespace tavrimo::db
