/*
 * Checks how a PostgreSQL URL is split into connection settings and a display string, which URLs
 * are refused, and how a URL is told from a folder path. Tables of URLs run through
 * ParsePostgresUrl, and each result is tested with ok() before its value or error is read. The
 * rows share no state, so they can be added or reordered freely.
 */
#include "db/database_url.h"

#include <gtest/gtest.h>

namespace tavrimo::db {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Params is a vector, so order counts: host, port, user, dbname, then sslmode, with the host first
// even when it comes from the query. A part the URL omits adds no entry, and sslmode is left out
// of the display text.
TEST(DatabaseUrlTest, ReadsTheConnectionSettingsAsSeparateValues) {
  struct Case {
    const char* url;
    Params params;
    const char* display;
  };
  const Case cases[] = {
      {"postgresql://tavrimo@db.example:5433/foil",
       {{"host", "db.example"}, {"port", "5433"}, {"user", "tavrimo"}, {"dbname", "foil"}},
       "postgresql://tavrimo@db.example:5433/foil"},
      {"postgres://db.example/foil?sslmode=verify-full",
       {{"host", "db.example"}, {"dbname", "foil"}, {"sslmode", "verify-full"}},
       "postgresql://db.example/foil"},
      {"postgresql://[::1]:5432/foil",
       {{"host", "::1"}, {"port", "5432"}, {"dbname", "foil"}},
       "postgresql://::1:5432/foil"},
      // A socket folder, and a database name that would be a connection string if it were read
      // as one: it stays a name.
      {"postgresql://ops%40county@/dbname%3Dpostgres%20host%3Devil?host=%2Frun%2Fpostgresql",
       {{"host", "/run/postgresql"},
        {"user", "ops@county"},
        {"dbname", "dbname=postgres host=evil"}},
       "postgresql://ops@county@/run/postgresql/dbname=postgres host=evil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto parsed = ParsePostgresUrl(c.url);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->params, c.params);
    EXPECT_EQ(parsed->display, c.display);
  }
}

TEST(DatabaseUrlTest, RefusesPasswordsAndUnknownSettings) {
  const char* refused[] = {
      "postgresql://tavrimo:hunter2@db/foil",  // password on the command line
      "postgresql://db/foil?password=hunter2",
      "postgresql://db/foil?options=-c%20search_path%3Devil",
      "postgresql://db:0/foil",
      "postgresql://db:99999/foil",
      "postgresql://db:54x/foil",
      "postgresql://db/",
      "postgresql://db",
      "postgresql://db/a/b",
      "postgresql://db/foil%2",
      "postgresql://db/foil%00",
      "mysql://db/foil",
      "/var/lib/tavrimo",
  };
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    auto parsed = ParsePostgresUrl(url);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().code, ErrorCode::kInvalidArgument);
    // The error text must not repeat the password, which the first two rows carry after the user
    // name and in the query.
    EXPECT_EQ(parsed.error().message.find("hunter2"), std::string::npos);
  }
}

TEST(DatabaseUrlTest, TellsAUrlFromAFolder) {
  EXPECT_TRUE(IsPostgresUrl("postgresql://db/foil"));
  EXPECT_TRUE(IsPostgresUrl("postgres://db/foil"));
  EXPECT_FALSE(IsPostgresUrl("/srv/tavrimo/data"));
  EXPECT_FALSE(IsPostgresUrl("sqlite://x"));
}

}  // namespace
}  // namespace tavrimo::db
