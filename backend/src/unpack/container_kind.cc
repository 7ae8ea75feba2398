/*
 * Classifies a stored file by name and content type, and holds the limit counting and naming
 * helpers that the mail and Outlook readers share. A LimitMeter keeps running totals for one
 * container: a reader calls AddEntry for an item and AddBytes for its size, and stops at the first
 * refusal. GuessContentType and SafeLeafName then turn what the container says about an item into
 * a usable type and a bare file name.
 */
#include "unpack/container_kind.h"

#include <algorithm>
#include <cctype>

#include "core/ascii.h"
#include "unpack/utf8_text.h"

namespace tavrimo::unpack {
namespace {

// The size test must come first: the unsigned subtraction would wrap for a name shorter than the
// suffix.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Rounds down to whole units: 1536 bytes reads "1 KiB", and a limit of 2 << 30 reads "2048 MiB".
std::string FormatSize(std::uint64_t bytes) {
  if (bytes >= (1ull << 20)) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1ull << 10)) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

ContainerKind ContainerKindOf(std::string_view name, std::string_view content_type) {
  const std::string n = AsciiLower(name);
  // Without a ';' find gives npos and substr keeps the whole string. "Text/HTML ; charset=x" ends
  // up as "text/html" once the spaces are erased below.
  std::string type = AsciiLower(content_type.substr(0, content_type.find(';')));
  type.erase(
      std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }),
      type.end());
  if (type == "message/rfc822" || EndsWith(n, ".eml")) return ContainerKind::kMessage;
  if (type == "application/mbox" || EndsWith(n, ".mbox") || EndsWith(n, ".mbx"))
    return ContainerKind::kMbox;
  // The same content type names single .msg messages, which libpst cannot open.
  if (EndsWith(n, ".msg")) return ContainerKind::kUnsupported;
  if (type == "application/vnd.ms-outlook" || EndsWith(n, ".pst") || EndsWith(n, ".ost")) {
    return ContainerKind::kPst;
  }
  static const char* const kArchiveTypes[] = {
      "application/zip",     "application/x-zip-compressed", "application/x-tar",
      "application/gzip",    "application/x-gzip",           "application/x-7z-compressed",
      "application/vnd.rar", "application/x-rar-compressed", "application/x-gtar"};
  // A generic content type falls through to the extensions, so "a.zip" sent as
  // application/octet-stream is still an archive.
  for (const char* t : kArchiveTypes) {
    if (type == t) return ContainerKind::kArchive;
  }
  static const char* const kArchiveExtensions[] = {".zip",     ".tar",    ".tgz", ".tar.gz",
                                                   ".tar.bz2", ".tar.xz", ".7z",  ".rar"};
  for (const char* e : kArchiveExtensions) {
    if (EndsWith(n, e)) return ContainerKind::kArchive;
  }
  return ContainerKind::kNone;
}

std::string GuessContentType(std::string_view name) {
  const std::string n = AsciiLower(name);
  // The last dot decides, so "a.tar.gz" is looked up as "gz". A name without a dot gives an empty
  // extension, which matches no row.
  const auto dot = n.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : n.substr(dot + 1);
  static const std::pair<const char*, const char*> kTypes[] = {
      {"pdf", "application/pdf"},
      {"txt", "text/plain"},
      {"csv", "text/csv"},
      {"htm", "text/html"},
      {"html", "text/html"},
      {"json", "application/json"},
      {"xml", "application/xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"tif", "image/tiff"},
      {"tiff", "image/tiff"},
      {"bmp", "image/bmp"},
      {"webp", "image/webp"},
      {"eml", "message/rfc822"},
      {"mbox", "application/mbox"},
      {"zip", "application/zip"},
      {"7z", "application/x-7z-compressed"},
      {"tar", "application/x-tar"},
      {"gz", "application/gzip"},
      {"tgz", "application/gzip"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {"doc", "application/msword"},
      {"xls", "application/vnd.ms-excel"},
      {"ppt", "application/vnd.ms-powerpoint"},
      {"pst", "application/vnd.ms-outlook"}};
  for (const auto& [e, type] : kTypes) {
    if (ext == e) return type;
  }
  return "application/octet-stream";
}

Status LimitMeter::AddEntry() {
  // Counting before comparing lets exactly max_entries items through: with 10,000 allowed, the
  // 10,001st is refused.
  if (++entries_ > limits_.max_entries) {
    return Error::InvalidArgument("holds more than " + std::to_string(limits_.max_entries) +
                                  " items");
  }
  return Status::Ok();
}

Status LimitMeter::AddBytes(std::uint64_t n, std::uint64_t item_bytes) {
  total_ += n;
  if (item_bytes > limits_.max_entry_bytes) {
    return Error::InvalidArgument("an item expands to more than " +
                                  FormatSize(limits_.max_entry_bytes));
  }
  if (total_ > limits_.max_total_bytes) {
    return Error::InvalidArgument("expands to more than " + FormatSize(limits_.max_total_bytes));
  }
  // Below the floor the ratio is ignored, so small, very compressible files pass. With the
  // defaults, a 100 KiB container is refused past 20,480,000 bytes, while a 1 KiB one is not
  // judged until 10 MiB have expanded.
  if (total_ >= limits_.ratio_floor_bytes &&
      static_cast<double>(total_) >
          limits_.max_ratio * static_cast<double>(std::max<std::uint64_t>(1, container_bytes_))) {
    return Error::InvalidArgument("expands more than " +
                                  std::to_string(static_cast<int>(limits_.max_ratio)) +
                                  " times its size (a compression bomb)");
  }
  return Status::Ok();
}

std::string SafeLeafName(std::string_view path, std::string_view fallback) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const auto cut = path.find_last_of("/\\");
  std::string leaf = ToValidUtf8(cut == std::string_view::npos ? path : path.substr(cut + 1));
  leaf.erase(std::remove_if(leaf.begin(), leaf.end(),
                            [](unsigned char c) { return c < 0x20 || c == 0x7F; }),
             leaf.end());
  if (leaf.empty() || leaf == "." || leaf == "..") return std::string(fallback);
  // Keeps the end of a long name, where the extension is. The cut can split a UTF-8 character,
  // hence the second ToValidUtf8.
  if (leaf.size() > 255) leaf = leaf.substr(leaf.size() - 255);
  return ToValidUtf8(leaf);
}

}  // namespace tavrimo::unpack
