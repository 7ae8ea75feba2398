#pragma once
// Random identifiers: record ids, user ids, token ids, message ids.

#include <string>

namespace tavrimo {

/// A random RFC 4122 version-4 UUID in its usual lower-case text form (from the OpenSSL random
/// source; aborts if that source fails, since ids must never repeat).
std::string NewUuid();

}  // namespace tavrimo
