/*
 * Defines which tenant ids and object keys are acceptable, and builds and parses the keys used for
 * request files. The validators allow a small ASCII set and return the first violation as
 * InvalidArgument. Building and parsing do not call the validators, so a caller that needs a valid
 * key has to check it separately.
 */
#include "objects/object_key.h"

#include <string>

namespace tavrimo::objects {
namespace {

bool IsIdChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool IsKeyChar(char c) { return IsIdChar(c) || c == '.'; }

}  // namespace

// Neither '.' nor '/' is permitted, so an id is a single path segment and cannot be "..".
Status ValidateTenantId(std::string_view tenant_id) {
  if (tenant_id.empty() || tenant_id.size() > 128) {
    return Error::InvalidArgument("tenant id must be 1 to 128 characters");
  }
  for (char c : tenant_id) {
    if (!IsIdChar(c))
      return Error::InvalidArgument("tenant id has a character outside [A-Za-z0-9_-]");
  }
  return Status::Ok();
}

Status ValidateObjectKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) {
    return Error::InvalidArgument("object key must be 1 to " + std::to_string(kMaxKeyLength) +
                                  " characters");
  }
  std::size_t start = 0;
  // The bound includes key.size() so that a trailing slash is caught: for "a/" the second pass
  // starts at 2, finds an empty segment and fails. "/a" and "a//b" fail the same way.
  while (start <= key.size()) {
    const std::size_t slash = key.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? key.size() : slash;
    const auto segment = key.substr(start, end - start);
    if (segment.empty()) return Error::InvalidArgument("object key has an empty path segment");
    if (segment.size() > kMaxSegmentLength) {
      return Error::InvalidArgument("object key has a path segment longer than " +
                                    std::to_string(kMaxSegmentLength) + " characters");
    }
    // Rules out "." and ".." as well as names that could collide with the ".tmp-" files written
    // beside objects.
    if (segment.front() == '.') {
      return Error::InvalidArgument("object key segments may not start with '.'");
    }
    for (char c : segment) {
      if (!IsKeyChar(c)) {
        return Error::InvalidArgument("object key has a character outside [A-Za-z0-9._-/]");
      }
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return Status::Ok();
}

namespace {
constexpr std::string_view kRequestsPrefix = "requests/";
constexpr std::string_view kFilesInfix = "/files/";
}  // namespace

// Joins the ids unchecked: "r1" and "f2" give "requests/r1/files/f2". Parsing that back returns
// the same ids as long as both are non-empty and free of slashes.
std::string FileObjectKey(std::string_view request_id, std::string_view file_id) {
  std::string key(kRequestsPrefix);
  key += request_id;
  key += kFilesInfix;
  key += file_id;
  return key;
}

std::optional<FileObjectKeyParts> ParseFileObjectKey(std::string_view key) {
  if (!key.starts_with(kRequestsPrefix)) return std::nullopt;
  key.remove_prefix(kRequestsPrefix.size());
  const auto files = key.find(kFilesInfix);
  // Position 0 means an empty request id, as in "requests//files/f2".
  if (files == std::string_view::npos || files == 0) return std::nullopt;
  const auto request_id = key.substr(0, files);
  // For "r1/files/f2" the infix is found at 2 and is 7 long, so the file id starts at 9.
  const auto file_id = key.substr(files + kFilesInfix.size());
  // A slash in either id means extra path levels, so "requests/a/b/files/c" is not taken for a
  // file key.
  if (file_id.empty() || file_id.find('/') != std::string_view::npos ||
      request_id.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  return FileObjectKeyParts{std::string(request_id), std::string(file_id)};
}

}  // namespace tavrimo::objects
