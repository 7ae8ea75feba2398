#pragma once
// Which stored files are containers the backend unpacks, and the limits that keep hostile ones
// harmless.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::unpack {

enum class ContainerKind {
  kNone,        // an ordinary file
  kArchive,     // ZIP, TAR (plain or compressed), 7z, RAR: read with libarchive
  kMessage,     // one RFC 5322 message (.eml, message/rfc822)
  kMbox,        // a Unix mailbox of many messages
  kPst,         // Outlook personal folders (.pst, .ost): read with libpst
  kUnsupported  // a mail format this server cannot open (a single Outlook .msg message)
};

/// From the file name's extension and the content type (parameters ignored).
ContainerKind ContainerKindOf(std::string_view name, std::string_view content_type);

struct UnpackLimits {
  std::uint64_t max_total_bytes = 2ull << 30;    // all items of one container together
  std::uint64_t max_entry_bytes = 100ull << 20;  // one item (the object store's limit)
  std::uint64_t max_entries = 10'000;
  double max_ratio = 200.0;                       // expanded bytes per stored byte …
  std::uint64_t ratio_floor_bytes = 10ull << 20;  // … checked once this much has expanded
  int max_depth = 3;                              // containers inside containers
};

/// One item taken out of a container.
struct UnpackedItem {
  std::string locator;  // stable position inside the container ("zip:a/b.txt", "msg:2/att:1")
  std::string name;     // file name for the child (no directories)
  std::string content_type;
  std::string bytes;
  std::string item_kind;  // "message", "attachment" or empty
  nlohmann::json thread_meta = nlohmann::json::object();
};
using ItemSink = std::function<Status(UnpackedItem&&)>;

/// Counts what a container expands to and refuses to go past the limits. A refusal is an
/// InvalidArgument error whose message is shown to reviewers as the container's error.
class LimitMeter {
 public:
  LimitMeter(const UnpackLimits& limits, std::uint64_t container_bytes)
      : limits_(limits), container_bytes_(container_bytes) {}
  Status AddEntry();
  /// `n` more bytes of the current item (`item_bytes` of it so far, these included).
  Status AddBytes(std::uint64_t n, std::uint64_t item_bytes);
  const UnpackLimits& limits() const { return limits_; }

 private:
  const UnpackLimits& limits_;
  std::uint64_t container_bytes_;
  std::uint64_t total_ = 0;
  std::uint64_t entries_ = 0;
};

/// A content type for a file taken out of a container, from its name's extension.
std::string GuessContentType(std::string_view name);

/// The last path component of `path` (after "/" or "\"), never "." or "..", never empty.
std::string SafeLeafName(std::string_view path, std::string_view fallback);

}  // namespace tavrimo::unpack
