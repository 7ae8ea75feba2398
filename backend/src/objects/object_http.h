#pragma once
// The HTTP face of the object store: presigned PUT, GET and HEAD on /objects/<tenant>/<key>,
// and CORS preflights for them. Mount the handler on the prefix route "/objects/".
//
// PUT checks, in order: the URL's signature and expiry, the size limit, the Content-Type and
// checksum the URL was signed for, the x-amz-checksum-sha256 header against the body (400
// BadDigest, nothing stored), then stores atomically and answers 200 with the ETag.
// Errors are S3-style XML documents (see s3_error.h).

#include <cstdint>
#include <functional>
#include <memory>

#include "http/router.h"
#include "objects/cors.h"
#include "objects/object_store.h"
#include "objects/presign.h"

namespace tavrimo::objects {

inline constexpr std::uint64_t kDefaultMaxObjectBytes = 100ull * 1024 * 1024;

struct ObjectHttpOptions {
  CorsPolicy cors;
  /// Largest body any PUT may store, whatever its URL allows. The HTTP server's own body
  /// limit must be at least this (plus headers) or large uploads end in its plain 413.
  std::uint64_t max_object_bytes = kDefaultMaxObjectBytes;
  /// Called after each stored PUT, on the connection's I/O thread, before the answer is sent;
  /// the data service uses it to record `contentHash` and `size` on the FileNode. Must not
  /// block on the network. May be empty.
  std::function<void(const ObjectInfo&)> on_stored;
  /// Asked about each PUT's bytes before they are stored (after the URL's own checks); an error
  /// refuses the upload with 400 and stores nothing. May be empty.
  std::function<Status(const ObjectGrant&, std::string_view content_type, std::string_view body)>
      check_upload;
};

/// The handler for "/objects/". `store` and `presigner` must be thread-safe (they are).
http::Handler MakeObjectHandler(std::shared_ptr<ObjectStore> store,
                                std::shared_ptr<const Presigner> presigner,
                                ObjectHttpOptions options);

}  // namespace tavrimo::objects
