#pragma once
// Reading a file of the watched folder for the interface: the containment rule, Base64 and
// the content-type table. Pure apart from file-system reads.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::shell {

/// Files above this size are refused. Scans of many megabytes pass; the limit only keeps one
/// request from pulling a whole disk image into memory (and four thirds of it again as Base64
/// sent to the page).
inline constexpr std::size_t kMaxWatchedFileBytes = std::size_t{256} * 1024 * 1024;

struct ReadWatchedFile {
  std::string base64;
  std::optional<std::string> content_type;
};

/// True when `text` is well-formed UTF-8 (paths that are not are never announced or typed).
bool is_valid_utf8(std::string_view text);

/// Content type by extension (text after the last "." of the file name, ASCII case ignored).
std::optional<std::string> guess_content_type(const std::filesystem::path& path);

/// Standard Base64 (RFC 4648, "+" and "/", "=" padding).
std::string base64_encode(std::string_view bytes);

/// The canonical form of `requested` when it is a regular file directly inside `folder`
/// (both canonicalised, links followed). Error texts are those of the read command.
Result<std::filesystem::path> resolve_watched_file(const std::optional<std::string>& folder,
                                                   std::string_view requested);

/// Checks containment, then reads the whole file (at most `max_bytes`).
Result<ReadWatchedFile> read_watched_file(const std::optional<std::string>& folder,
                                          std::string_view requested,
                                          std::size_t max_bytes = kMaxWatchedFileBytes);

}  // namespace tavrimo::shell
