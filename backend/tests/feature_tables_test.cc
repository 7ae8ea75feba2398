// The side tables of releases, guest links and device sessions are made once, when the store
// opens, also in a data directory written by an older server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "db/sqlite.h"
#include "graphql/schema.h"
#include "store/store.h"

namespace tavrimo::testing {
namespace {

// Three migration scopes, release, guest and devices, cover these tables. The names are pasted
// into the DROP TABLE text below, because SQLite cannot bind a table name as a parameter.
const char* const kTables[] = {"release_files", "release_ties",   "release_links",
                               "guest_links",   "guest_devices",  "guest_sessions",
                               "guest_codes",   "device_sessions"};

class FeatureTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrimo-tables-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string itself, so the buffer must be writable and
    // holds the real directory name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The store is a local, so it is closed again on return and Raw() can open the same file without
  // it.
  void OpenAndClose() {
    auto store = store::Store::Open(dir_, graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
  }

  // Opens the database file without going through Store::Open, so looking at or altering the
  // tables does not itself run a migration.
  db::Database Raw() { return db::Database::Open(dir_ / "tavrimo.db").value(); }

  // A failed query also answers false.
  bool HasTable(db::Database& db, const std::string& name) {
    auto row = db.QueryOne("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {name});
    return row.ok() && row->has_value();
  }

  std::filesystem::path dir_;
};

TEST_F(FeatureTablesTest, AnOlderDataDirectoryGetsTheTablesWhenItOpens) {
  struct Case {
    const char* name;
    bool tables_already_made;  // by an older server on first use, without a migration record
  };
  // Both cases use one directory: the second starts from the tables and records that the first
  // left behind.
  for (const Case c : {Case{"before the tables existed", false}, Case{"made on first use", true}}) {
    SCOPED_TRACE(c.name);
    OpenAndClose();
    {
      // The block closes this connection before the store opens the file again.
      auto db = Raw();
      // Without these records the next open has to treat the three scopes as not yet applied.
      ASSERT_TRUE(db.Exec("DELETE FROM schema_migrations WHERE scope IN ('release', 'guest', "
                          "'devices')")
                      .ok());
      if (c.tables_already_made) {
        // This row shows later that the existing table was kept and not dropped and made anew.
        ASSERT_TRUE(db.Exec("INSERT INTO device_sessions (device_id, tenant_id, user_id, "
                            "session_id) VALUES ('dev-1', 'tenant-a', 'alice', 'sess-1')")
                        .ok());
      } else {
        for (const char* table : kTables)
          ASSERT_TRUE(db.ExecScript(std::string("DROP TABLE ") + table).ok()) << table;
      }
    }
    OpenAndClose();
    auto db = Raw();
    for (const char* table : kTables) EXPECT_TRUE(HasTable(db, table)) << table;
    auto recorded = db.Query(
        "SELECT scope FROM schema_migrations WHERE scope IN ('release', 'guest', 'devices')");
    ASSERT_TRUE(recorded.ok());
    // One record per scope, in both cases: a scope skipped because its tables exist would give
    // fewer, one recorded twice more.
    EXPECT_EQ(recorded->size(), 3u);
    if (c.tables_already_made) {
      auto kept = db.QueryOne("SELECT user_id FROM device_sessions WHERE device_id = 'dev-1'");
      ASSERT_TRUE(kept.ok() && kept->has_value());
      EXPECT_EQ(std::get<std::string>((**kept)[0]), "alice");
    }
  }
}

}  // namespace
}  // namespace tavrimo::testing
