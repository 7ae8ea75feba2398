/*
 * Creates the tables kept beside the model records by handing db::Migrate one list of versioned
 * SQL steps per scope. The scopes run one after another, and the first that fails ends the run
 * with its error, so the ones after it are not attempted. The campaign tables come from
 * MigrateCampaignTables; the SQL of the other scopes is written out here.
 */
#include "store/feature_tables.h"

#include "store/campaign_groups.h"

namespace tavrimo::store {

// The first version of each scope keeps IF NOT EXISTS: data directories from before these
// migrations already hold the tables (made on first use) but no record of having made them.

Status MigrateFeatureTables(db::Database& db) {
  // A file can appear once in a release, and a release has at most one row of ties. The token hash
  // is unique across all tenants, so it identifies a single link without the tenant being known.
  static const std::vector<db::Migration> kRelease = {
      {1,
       "CREATE TABLE IF NOT EXISTS release_files (tenant_id TEXT NOT NULL, release_id TEXT NOT "
       "NULL, position INTEGER NOT NULL, file_id TEXT NOT NULL, name TEXT NOT NULL, content_hash "
       "TEXT NOT NULL, PRIMARY KEY (tenant_id, release_id, file_id));"
       "CREATE TABLE IF NOT EXISTS release_ties (tenant_id TEXT NOT NULL, release_id TEXT NOT "
       "NULL, fee_id TEXT NOT NULL, correcting_appeal_id TEXT NOT NULL, corrected_release_of TEXT "
       "NOT NULL, PRIMARY KEY (tenant_id, release_id));"
       "CREATE TABLE IF NOT EXISTS release_links (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL, "
       "release_id TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE, secret_hash TEXT NOT NULL, "
       "email TEXT NOT NULL, created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, revoked "
       "INTEGER NOT NULL DEFAULT 0);"
       "CREATE INDEX IF NOT EXISTS release_links_package ON release_links(tenant_id, "
       "release_id);"},
  };
  // The tables share session_id but declare no foreign keys, so removing a link does not remove
  // its devices, sessions or codes. The key of guest_codes leaves room for one code per session,
  // purpose and device: a new code has to replace the old row.
  static const std::vector<db::Migration> kGuest = {
      {1,
       "CREATE TABLE IF NOT EXISTS guest_links (session_id TEXT PRIMARY KEY, tenant_id TEXT NOT "
       "NULL, appeal_id TEXT NOT NULL, email TEXT NOT NULL, secret_hash TEXT NOT NULL, expires_at "
       "INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0, failed_tries INTEGER NOT NULL "
       "DEFAULT 0, codes_sent INTEGER NOT NULL DEFAULT 0);"
       "CREATE TABLE IF NOT EXISTS guest_devices (session_id TEXT NOT NULL, device_hash TEXT NOT "
       "NULL, PRIMARY KEY (session_id, device_hash));"
       "CREATE TABLE IF NOT EXISTS guest_sessions (token_hash TEXT PRIMARY KEY, session_id TEXT "
       "NOT NULL, device_hash TEXT NOT NULL, expires_at INTEGER NOT NULL);"
       "CREATE TABLE IF NOT EXISTS guest_codes (session_id TEXT NOT NULL, purpose TEXT NOT NULL, "
       "device_hash TEXT NOT NULL, code_hash TEXT NOT NULL, expires_at INTEGER NOT NULL, tries "
       "INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (session_id, purpose, device_hash));"},
  };
  // The device id alone is the key, so it is unique across tenants. The session index is not
  // unique: the table itself accepts two devices with one session. It serves the lookup by
  // session.
  static const std::vector<db::Migration> kDevices = {
      {1,
       "CREATE TABLE IF NOT EXISTS device_sessions ("
       " device_id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL, user_id TEXT NOT NULL,"
       " session_id TEXT NOT NULL);"
       "CREATE INDEX IF NOT EXISTS device_sessions_by_session ON device_sessions(session_id);"},
  };
  // Used proof-of-work solutions, kept until their challenge expires (portal/proof_of_work.h).
  static const std::vector<db::Migration> kPortal = {
      {1,
       "CREATE TABLE IF NOT EXISTS portal_spent_challenges (challenge TEXT PRIMARY KEY, "
       "expires_at INTEGER NOT NULL);"
       "CREATE INDEX IF NOT EXISTS portal_spent_challenges_expiry ON "
       "portal_spent_challenges(expires_at);"},
  };
  // The primary key on the challenge refuses a second row for it, so a solution cannot be recorded
  // as spent twice.
  if (auto s = db::Migrate(db, "portal", kPortal); !s) return s;
  // Every e-mail to a requester, keyed by what it is about, so an action tried again never mails
  // twice; written in the action's transaction and delivered after it commits.
  static const std::vector<db::Migration> kRequesterMail = {
      {1,
       "CREATE TABLE requester_mail (tenant_id TEXT NOT NULL, request_id TEXT NOT NULL, kind "
       "TEXT NOT NULL, subject_id TEXT NOT NULL, to_email TEXT NOT NULL, to_name TEXT NOT NULL, "
       "from_name TEXT NOT NULL, subject TEXT NOT NULL, body TEXT NOT NULL, state TEXT NOT NULL, "
       "detail TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL, delivered_at TEXT, PRIMARY "
       "KEY (tenant_id, request_id, kind, subject_id));"
       "CREATE INDEX requester_mail_pending ON requester_mail(state);"},
  };
  // The four-part key refuses a second row for the same tenant, request, kind and subject. This
  // scope's SQL has no IF NOT EXISTS, so it depends on the migration record to run once and fails
  // if the table is already there.
  if (auto s = db::Migrate(db, "requester_mail", kRequesterMail); !s) return s;
  if (auto s = db::Migrate(db, "release", kRelease); !s) return s;
  if (auto s = db::Migrate(db, "guest", kGuest); !s) return s;
  if (auto s = MigrateCampaignTables(db); !s) return s;
  return db::Migrate(db, "devices", kDevices);
}

}  // namespace tavrimo::store
