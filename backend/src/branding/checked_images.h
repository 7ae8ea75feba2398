#pragma once
// Branding images are checked once, not on every public GET: an upload to a branding key is
// checked before it is stored (an image that is not what its type says is refused and never
// stored), and the verdict is remembered for that exact stored version (agency, key and content
// digest). The public handler serves a remembered version as stored; a version it has no
// verdict for (stored before this check existed, or after a restart) is checked on its first
// GET and remembered from then on. A large SVG therefore costs its parse once, not per visitor.

#include <atomic>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"
#include "objects/object_store.h"
#include "objects/presign.h"

namespace tavrimo::branding {

class CheckedImages {
 public:
  /// Remembers at most `capacity` verdicts (the oldest are forgotten first).
  explicit CheckedImages(std::size_t capacity = 4096) : capacity_(capacity) {}

  /// For the object store's PUT: Ok for keys outside "branding/"; for a branding key, Ok only
  /// when `body` really is an image of `content_type` (the verdict is then remembered).
  Status CheckUpload(const objects::ObjectGrant& grant, std::string_view content_type,
                     std::string_view body);

  /// Whether the stored version `info` (with `bytes`) is an image of `content_type`; checked
  /// only when no verdict is remembered for it.
  bool IsServable(const objects::ObjectInfo& info, std::string_view content_type,
                  std::string_view bytes);

  /// How many times bytes were actually parsed (tests and diagnostics).
  std::size_t checks_run() const { return checks_run_.load(); }

 private:
  bool Check(std::string_view content_type, std::string_view bytes);
  void Remember(std::string key, bool verdict);

  const std::size_t capacity_;
  std::atomic<std::size_t> checks_run_{0};
  std::mutex mutex_;
  std::list<std::string> order_;  // oldest first
  std::unordered_map<std::string, std::pair<bool, std::list<std::string>::iterator>> verdicts_;
};

}  // namespace tavrimo::branding
