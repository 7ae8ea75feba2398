/*
 * Reads and writes the rows that tie a device to its sign-in session. Both lookups match the
 * tenant as well as the key, so a device or session of another agency reads as not found. A failed
 * query comes back as an error, while a missing row is a success holding an empty optional.
 */
#include "store/device_sessions.h"

#include "store/row_values.h"

namespace tavrimo::store {

Result<std::optional<DeviceSession>> FindDeviceBySession(db::Database& db,
                                                         const std::string& tenant,
                                                         const std::string& session_id) {
  auto row = db.QueryOne(
      "SELECT device_id, user_id FROM device_sessions WHERE session_id = ? AND tenant_id = ?",
      {session_id, tenant});
  if (!row) return row.error();
  if (!*row) return std::optional<DeviceSession>();
  return std::optional<DeviceSession>(
      DeviceSession{TextOf((**row)[0]), TextOf((**row)[1]), session_id});
}

Result<std::optional<DeviceSession>> FindDeviceSession(db::Database& db, const std::string& tenant,
                                                       const std::string& device_id) {
  auto row = db.QueryOne(
      "SELECT user_id, session_id FROM device_sessions WHERE device_id = ? AND tenant_id = ?",
      {device_id, tenant});
  if (!row) return row.error();
  if (!*row) return std::optional<DeviceSession>();
  return std::optional<DeviceSession>(
      DeviceSession{device_id, TextOf((**row)[0]), TextOf((**row)[1])});
}

Status SaveDeviceSession(db::Database& db, const std::string& tenant,
                         const DeviceSession& session) {
  // A plain INSERT: saving a device id that already has a row fails on the primary key instead of
  // moving the device to another session.
  return db.Exec(
      "INSERT INTO device_sessions (device_id, tenant_id, user_id, session_id) "
      "VALUES (?, ?, ?, ?)",
      {session.device_id, tenant, session.user_id, session.session_id});
}

}  // namespace tavrimo::store
