/*
 * Reads one file of the watched folder and returns it as Base64 with a content type guessed from
 * its name. read_watched_file first has resolve_watched_file turn the request into a canonical
 * path and check where it lies, then opens that canonical path rather than the requested text. The
 * bytes are collected in chunks under a size limit before they are encoded.
 */
#include "shell/watched_files.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/encoding.h"

namespace tavrimo::shell {

namespace fs = std::filesystem;

bool is_valid_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    // The lead byte fixes the sequence length: 0x41 stands alone, 0xC3 opens two bytes. 0xC0 and
    // 0xC1 are refused because they could only spell ASCII the long way.
    if (lead < 0x80) {
      length = 1;
    } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
    } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused here, which also keeps the loop below
    // from reading past the end.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::optional<std::string> guess_content_type(const fs::path& path) {
  const std::string name = path.filename().string();
  // Searching the name by hand makes ".pdf" count as a PDF, whereas path::extension() would report
  // no extension for it. "a.tar.gz" yields "gz", and "scan." yields an empty text that matches
  // nothing.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  if (!is_valid_utf8(extension)) return std::nullopt;
  for (char& c : extension) {
    // Lowercasing by hand keeps the result independent of the locale, so "SCAN.PDF" becomes "pdf"
    // everywhere.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {"pdf", "application/pdf"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"gif", "image/gif"},
      {"tif", "image/tiff"},
      {"txt", "text/plain"},
      {"csv", "text/csv"},
      {"doc", "application/msword"},
      {"xls", "application/vnd.ms-excel"},
      {"jpeg", "image/jpeg"},
      {"tiff", "image/tiff"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  }};
  for (const auto& [known, type] : kTypes) {
    if (extension == known) return std::string(type);
  }
  return std::nullopt;
}

std::string base64_encode(std::string_view bytes) { return Base64Encode(bytes); }

Result<fs::path> resolve_watched_file(const std::optional<std::string>& folder,
                                      std::string_view requested) {
  if (!folder) return Error::NotFound("no watched folder configured");
  std::error_code error;
  const fs::path canonical_folder = fs::canonical(*folder, error);
  if (error) return Error::NotFound("watched folder no longer exists");
  // canonical() follows links and removes "..", so a link inside the folder that points elsewhere
  // is judged by its target. It also fails when the file does not exist.
  const fs::path canonical_file = fs::canonical(fs::path(requested), error);
  if (error) return Error::NotFound("file not found");
  // path equality compares component by component, so "/a/b" never matches "/a/bc".
  if (canonical_file.parent_path() != canonical_folder ||
      !fs::is_regular_file(canonical_file, error)) {
    return Error::Forbidden("file is outside the watched folder");
  }
  return canonical_file;
}

Result<ReadWatchedFile> read_watched_file(const std::optional<std::string>& folder,
                                          std::string_view requested, std::size_t max_bytes) {
  Result<fs::path> file = resolve_watched_file(folder, requested);
  if (!file.ok()) return file.error();
  std::ifstream in(*file, std::ios::binary);
  if (!in) return Error::IO(std::strerror(errno));
  std::string bytes;
  std::array<char, 64 * 1024> buffer{};
  // The final read usually hits the end and sets the fail bits, yet gcount still tells how many
  // bytes came, so they are appended before the loop stops.
  while (in) {
    in.read(buffer.data(), buffer.size());
    bytes.append(buffer.data(), static_cast<size_t>(in.gcount()));
    // Checked after each chunk, so memory exceeds the limit by at most one 64 KiB buffer. A file
    // of exactly `max_bytes` passes.
    if (bytes.size() > max_bytes) {
      return Error::InvalidArgument("file is larger than the " +
                                    std::to_string(max_bytes / (1024 * 1024)) +
                                    " MiB import limit");
    }
  }
  if (in.bad()) return Error::IO(std::strerror(errno));
  return ReadWatchedFile{base64_encode(bytes), guess_content_type(*file)};
}

}  // namespace tavrimo::shell
