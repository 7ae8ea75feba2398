#pragma once
// Which sign-in session of the user pool each registered device is. Kept apart from the Device
// record that staff can list: the session id is what signing a device out ends.

#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store {

struct DeviceSession {
  std::string device_id, user_id, session_id;
};

/// The device registered from `session_id` in the agency, if any.
Result<std::optional<DeviceSession>> FindDeviceBySession(db::Database& db,
                                                         const std::string& tenant,
                                                         const std::string& session_id);
/// The session of the agency's device `device_id`, if any.
Result<std::optional<DeviceSession>> FindDeviceSession(db::Database& db, const std::string& tenant,
                                                       const std::string& device_id);
Status SaveDeviceSession(db::Database& db, const std::string& tenant, const DeviceSession& session);

}  // namespace tavrimo::store
