#pragma once
// Record identifiers and timestamps written by the store.

#include <chrono>
#include <string>

#include "core/uuid.h"

namespace tavrimo::store {

/// A random RFC 4122 version-4 UUID.
inline std::string NewId() { return NewUuid(); }

/// `t` as ISO 8601 UTC with milliseconds and a trailing Z ("2026-03-04T05:06:07.089Z").
std::string IsoTimestamp(std::chrono::system_clock::time_point t);
inline std::string NowIso() { return IsoTimestamp(std::chrono::system_clock::now()); }

/// `n` random bytes, hex-encoded (2n characters).
std::string RandomHex(std::size_t n);

}  // namespace tavrimo::store
