/*
 * Unpacks zip, tar, 7z and RAR files through libarchive in two passes. CheckHeaders first walks
 * the whole archive and refuses it on names, encryption, item count or declared sizes; ReadArchive
 * then opens the file again and passes each regular file to the sink. Declared sizes can be absent
 * or wrong, so the second pass meters the bytes that really come out. An archive can therefore
 * still fail after some items have been delivered.
 */
#include "unpack/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "unpack/utf8_text.h"

namespace tavrimo::unpack {
namespace {

// archive_read_free also closes the file, so each early return releases the archive.
struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

Result<ArchivePtr> OpenArchive(const std::filesystem::path& file) {
  ArchivePtr a(archive_read_new());
  if (!a) return Error::Internal("archive reader cannot be created");
  archive_read_support_filter_all(a.get());
  archive_read_support_format_zip(a.get());
  archive_read_support_format_tar(a.get());
  archive_read_support_format_7zip(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  if (archive_read_open_filename(a.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK) {
    return Error::InvalidArgument(std::string("not a readable archive: ") +
                                  archive_error_string(a.get()));
  }
  return a;
}

// Prefers the name libarchive can give as UTF-8 and otherwise cleans up the raw bytes. An entry
// without a name yields an empty path, which IsUnsafeEntryPath accepts.
std::string EntryPath(archive_entry* entry) {
  const char* utf8 = archive_entry_pathname_utf8(entry);
  if (utf8 != nullptr) return ToValidUtf8(utf8);
  const char* raw = archive_entry_pathname(entry);
  return raw != nullptr ? ToValidUtf8(raw) : std::string();
}

std::string ReadError(archive* a) {
  // libarchive may have no message to give, and adding a null pointer to a std::string is
  // undefined.
  const char* text = archive_error_string(a);
  return std::string("archive is damaged: ") + (text != nullptr ? text : "unreadable entry");
}

/// Walks the headers only: nothing is expanded, hostile archives are refused before any item
/// is taken out.
Status CheckHeaders(const std::filesystem::path& file, const UnpackLimits& limits) {
  auto a = OpenArchive(file);
  if (!a) return a.error();
  archive_entry* entry = nullptr;
  std::uint64_t entries = 0;
  std::uint64_t headers = 0;
  std::uint64_t declared = 0;
  for (;;) {
    const int r = archive_read_next_header(a->get(), &entry);
    if (r == ARCHIVE_EOF) break;
    // Result codes fall as they get worse: a warning still passes, while ARCHIVE_FAILED and
    // ARCHIVE_FATAL stop the walk.
    if (r < ARCHIVE_WARN) return Error::InvalidArgument(ReadError(a->get()));
    // Counts entries of every kind, while `entries` counts regular files. An archive of
    // directories alone thus has headers and does not look empty to the RAR check below.
    ++headers;
    const std::string path = EntryPath(entry);
    if (IsUnsafeEntryPath(path))
      return Error::InvalidArgument("holds an entry with an unsafe name: " + path);
    if (archive_entry_is_encrypted(entry))
      return Error::InvalidArgument("holds an encrypted entry: " + path);
    if (archive_entry_filetype(entry) == AE_IFREG) {
      if (++entries > limits.max_entries) {
        return Error::InvalidArgument("holds more than " + std::to_string(limits.max_entries) +
                                      " items");
      }
      // An entry without a declared size adds nothing here; its bytes are counted when ReadArchive
      // expands it.
      if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
        const auto size = static_cast<std::uint64_t>(archive_entry_size(entry));
        if (size > limits.max_entry_bytes)
          return Error::InvalidArgument("an item is too large: " + path);
        declared += size;
        // With a total limit of 100, items declaring 60 and 50 each may pass alone, but the sum of
        // 110 is refused.
        if (declared > limits.max_total_bytes)
          return Error::InvalidArgument("expands beyond the size limit");
      }
    }
    // Skipping reads no data for formats that know entry sizes; a solid 7z decompresses here,
    // bounded by the same per-entry limit when the items are read.
    if (archive_read_data_skip(a->get()) < ARCHIVE_WARN)
      return Error::InvalidArgument(ReadError(a->get()));
  }
  // Asked after the walk, since encryption may come to light only along the way. Negative results
  // mean libarchive cannot tell, and those pass.
  if (archive_read_has_encrypted_entries(a->get()) > 0)
    return Error::InvalidArgument("holds encrypted entries");
  // RAR programs make no archive without entries; a RAR signature followed by noise reads as
  // one, and a damaged file must not pass for an empty archive.
  const int format = archive_format(a->get()) & ARCHIVE_FORMAT_BASE_MASK;
  if (headers == 0 && (format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5))
    return Error::InvalidArgument("archive is damaged: no item of the RAR file can be read");
  return Status::Ok();
}

}  // namespace

// Refuses absolute paths, drive prefixes and any ".." component, with both slashes as separators
// on every platform. "a/../b" is refused; "a..b/c" passes because ".." must be a whole component.
bool IsUnsafeEntryPath(std::string_view path) {
  if (path.empty()) return false;
  if (path.front() == '/' || path.front() == '\\') return true;
  if (path.size() >= 2 && path[1] == ':') return true;  // C:\…
  std::size_t start = 0;
  // `start` may equal the size after a trailing slash; substr then gives an empty part and the
  // loop ends.
  while (start <= path.size()) {
    const auto end = path.find_first_of("/\\", start);
    const auto part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

Status ReadArchive(const std::filesystem::path& file, LimitMeter& meter, const ItemSink& sink) {
  if (auto s = CheckHeaders(file, meter.limits()); !s) return s;
  auto a = OpenArchive(file);
  if (!a) return a.error();
  archive_entry* entry = nullptr;
  std::uint64_t ordinal = 0;
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    const int r = archive_read_next_header(a->get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) return Error::InvalidArgument(ReadError(a->get()));
    const std::string path = EntryPath(entry);
    if (IsUnsafeEntryPath(path))
      return Error::InvalidArgument("holds an entry with an unsafe name: " + path);
    if (archive_entry_is_encrypted(entry))
      return Error::InvalidArgument("holds an encrypted entry: " + path);
    // Counted before directories are skipped, so the number is the entry's place in the archive.
    // With directory "a/" first, "a/b.txt" gets "zip:2:a/b.txt", and two entries of the same path
    // still get different locators.
    ++ordinal;
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    if (auto s = meter.AddEntry(); !s) return s;
    UnpackedItem item;
    item.locator = "zip:" + std::to_string(ordinal) + ":" + path;
    item.name = SafeLeafName(path, "item-" + std::to_string(ordinal));
    item.content_type = GuessContentType(item.name);
    item.thread_meta = {{"zipPath", path}};
    for (;;) {
      const la_ssize_t n = archive_read_data(a->get(), buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0) return Error::InvalidArgument(ReadError(a->get()));
      // Metered before the append, so a block that breaks a limit is never stored. A 70,000-byte
      // item is reported as (65536, 65536) and then (4464, 70000): the new bytes, then the item's
      // size with them.
      if (auto s = meter.AddBytes(static_cast<std::uint64_t>(n),
                                  item.bytes.size() + static_cast<std::uint64_t>(n));
          !s) {
        return s;
      }
      item.bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    // The sink receives the item by move, and an error from it ends the reading.
    if (auto s = sink(std::move(item)); !s) return s;
  }
  return Status::Ok();
}

}  // namespace tavrimo::unpack
