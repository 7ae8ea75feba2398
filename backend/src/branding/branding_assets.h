#pragma once
// Branding images (the letterhead logo, the portal logo and header image): which uploads are
// accepted, where they are stored, and the public address each one is served under.
//
// An image lives in the agency's object space under "branding/<kind>/<id>.<ext>", where the id
// is a random UUID chosen by the server and the extension follows from the declared type. It is
// served read-only and without sign-in at "/branding/<tenant>/<kind>/<id>.<ext>"; nothing else
// in the object store can be named by such a path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::branding {

inline constexpr std::uint64_t kMaxImageBytes = 5'242'880;  // 5 MiB
inline constexpr std::string_view kPublicPathPrefix = "/branding/";

/// letterhead-logo, portal-logo, portal-header.
bool IsImageKind(std::string_view kind);

/// "png", "jpg", "webp", "gif" or "svg" for an accepted image type; empty for any other type.
std::string_view ExtensionOf(std::string_view content_type);

/// An upload the server agreed to take.
struct ImageUpload {
  std::string kind;
  std::string content_type;
  std::uint64_t size = 0;
};

/// Checks an upload request in the order the settings screen does, with the same messages:
/// the kind, the type, then the size (`size` is nullopt when it was not a whole number).
Result<ImageUpload> CheckImageUpload(std::string_view kind, std::string_view content_type,
                                     std::optional<std::int64_t> size);

/// The object key of a new image: "branding/<kind>/<id>.<ext>".
std::string ImageObjectKey(const ImageUpload& upload, std::string_view id);

/// The path the image tenant/key is served at ("/branding/<tenant>/<kind>/<id>.<ext>").
std::string PublicImagePath(std::string_view tenant_id, std::string_view object_key);

/// What a public image path names.
struct PublicImage {
  std::string tenant_id;
  std::string object_key;    // "branding/<kind>/<id>.<ext>"
  std::string content_type;  // the type the extension stands for
};

/// Reads a request path (without query). Anything but exactly
/// "/branding/<tenant>/<known kind>/<lower-case UUID>.<known extension>" is nullopt, so
/// dot segments, encoded characters and other key prefixes never reach the store.
std::optional<PublicImage> ParsePublicImagePath(std::string_view path);

}  // namespace tavrimo::branding
