#pragma once
// Server-side state of guest links for outside appeals officers: the link's redeem-secret hash,
// the browsers it is bound to (device-secret hashes), the sessions it opened and the codes
// mailed to the guest. Everything secret is kept as a SHA-256 hash only. The tables are made when
// the store opens (store/feature_tables.h).

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store::guest {

inline constexpr int kMaxTriesPerCode = 5;
inline constexpr int kMaxFailedTriesPerLink = 20;  // then the link is turned off
inline constexpr int kMaxCodesPerLink = 10;
inline constexpr std::int64_t kCodeLifetimeSeconds = 10 * 60;
inline constexpr std::int64_t kLinkLifetimeSeconds = 14 * 24 * 3600;
inline constexpr std::int64_t kSessionLifetimeSeconds = 12 * 3600;

struct GuestLink {
  std::string session_id;  // the MagicLinkSession record's id
  std::string tenant;
  std::string appeal_id;
  std::string email;
  std::string secret_hash;
  std::int64_t expires_at = 0;
  bool revoked = false;
  int failed_tries = 0;
  int codes_sent = 0;
};

Status SaveLink(db::Database& db, const GuestLink& link);
Result<std::optional<GuestLink>> FindLink(db::Database& db, const std::string& session_id);
Status RevokeLink(db::Database& db, const std::string& session_id);
Status CountFailure(db::Database& db, const std::string& session_id);
Status CountCodeSent(db::Database& db, const std::string& session_id);

Result<bool> HasAnyDevice(db::Database& db, const std::string& session_id);
Result<bool> HasDevice(db::Database& db, const std::string& session_id,
                       const std::string& device_hash);
Status AddDevice(db::Database& db, const std::string& session_id, const std::string& device_hash);

/// A session opened by a redemption: `token_hash` → link and device.
Status SaveSession(db::Database& db, const std::string& token_hash, const std::string& session_id,
                   const std::string& device_hash, std::int64_t expires_at);
struct GuestSession {
  std::string session_id;
  std::string device_hash;
  std::int64_t expires_at = 0;
};
Result<std::optional<GuestSession>> FindSession(db::Database& db, const std::string& token_hash);

/// One live code per link, purpose ("device" or "determine") and device.
struct GuestCode {
  std::string code_hash;
  std::int64_t expires_at = 0;
  int tries = 0;
};
Status SaveCode(db::Database& db, const std::string& session_id, const std::string& purpose,
                const std::string& device_hash, const std::string& code_hash,
                std::int64_t expires_at);
Result<std::optional<GuestCode>> FindCode(db::Database& db, const std::string& session_id,
                                          const std::string& purpose,
                                          const std::string& device_hash);
Status CountCodeTry(db::Database& db, const std::string& session_id, const std::string& purpose,
                    const std::string& device_hash);
Status DropCode(db::Database& db, const std::string& session_id, const std::string& purpose,
                const std::string& device_hash);

}  // namespace tavrimo::store::guest
