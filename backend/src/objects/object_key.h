#pragma once
// Names under which objects are stored. Tenant ids and keys become file-system paths, so they
// are checked against a small safe alphabet before any path is built from them.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::objects {

constexpr std::size_t kMaxKeyLength = 512;
constexpr std::size_t kMaxSegmentLength = 200;

/// A tenant id: 1..128 characters of [A-Za-z0-9_-] (ids are backend-assigned).
Status ValidateTenantId(std::string_view tenant_id);

/// An object key: segments joined by '/', each 1..200 characters of [A-Za-z0-9._-], none
/// starting with '.' (which also rules out "." and ".."); no leading, trailing or doubled '/';
/// at most 512 characters. Names that start with '.' are reserved for the store's own files.
Status ValidateObjectKey(std::string_view key);

/// Where a request's file (FileNode) keeps its bytes: "requests/<requestId>/files/<fileNodeId>".
/// Every upload address, read address and background job names a file's bytes by this key.
std::string FileObjectKey(std::string_view request_id, std::string_view file_id);

struct FileObjectKeyParts {
  std::string request_id;
  std::string file_id;
};
/// The request and file a FileObjectKey names; nullopt for any other key.
std::optional<FileObjectKeyParts> ParseFileObjectKey(std::string_view key);

}  // namespace tavrimo::objects
