/*
 * Decides which branding images may be uploaded and translates between an image's object key and
 * its public path. CheckImageUpload yields the ImageUpload from which ImageObjectKey builds a key,
 * and PublicImagePath turns that key into an address. ParsePublicImagePath goes the other way and
 * checks each part again, since a request path can hold anything. Both directions read the same
 * two constant tables, and nothing here keeps state.
 */
#include "branding/branding_assets.h"

#include <array>
#include <utility>

#include "objects/object_key.h"

namespace tavrimo::branding {
namespace {

constexpr std::array<std::string_view, 3> kKinds = {"letterhead-logo", "portal-logo",
                                                    "portal-header"};

// Searched by type for uploads and by extension for requests, so both columns must stay free of
// duplicates. Dropping a row also makes ParsePublicImagePath reject paths with that extension.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTypes = {{
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/webp", "webp"},
    {"image/gif", "gif"},
    {"image/svg+xml", "svg"},
}};

/// A version-4 UUID as the server writes it: 8-4-4-4-12 lower-case hex digits.
bool IsServerUuid(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

std::string_view TypeOfExtension(std::string_view extension) {
  for (const auto& [type, ext] : kTypes) {
    if (ext == extension) return type;
  }
  return {};
}

}  // namespace

bool IsImageKind(std::string_view kind) {
  for (auto known : kKinds) {
    if (known == kind) return true;
  }
  return false;
}

std::string_view ExtensionOf(std::string_view content_type) {
  for (const auto& [type, ext] : kTypes) {
    if (type == content_type) return ext;
  }
  return {};
}

Result<ImageUpload> CheckImageUpload(std::string_view kind, std::string_view content_type,
                                     std::optional<std::int64_t> size) {
  if (!IsImageKind(kind)) return Error::InvalidArgument("unknown branding asset kind");
  if (ExtensionOf(content_type).empty()) {
    return Error::InvalidArgument("unsupported image type (PNG, JPEG, WebP, GIF, or SVG only)");
  }
  if (!size) return Error::InvalidArgument("missing or invalid file size");
  if (*size <= 0) return Error::InvalidArgument("file is empty");
  // The cast cannot wrap, because zero and negative sizes have already returned. A file of exactly
  // 5,242,880 bytes is still accepted.
  if (static_cast<std::uint64_t>(*size) > kMaxImageBytes) {
    return Error::InvalidArgument("image exceeds the 5 MiB limit");
  }
  return ImageUpload{std::string(kind), std::string(content_type),
                     static_cast<std::uint64_t>(*size)};
}

// Relies on upload.content_type being an accepted type: for any other, ExtensionOf is empty and
// the key would end in a bare dot. The id is inserted without a check.
std::string ImageObjectKey(const ImageUpload& upload, std::string_view id) {
  std::string key = "branding/";
  key += upload.kind;
  key += '/';
  key += id;
  key += '.';
  key += ExtensionOf(upload.content_type);
  return key;
}

std::string PublicImagePath(std::string_view tenant_id, std::string_view object_key) {
  constexpr std::string_view kKeyPrefix = "branding/";
  std::string path(kPublicPathPrefix);
  path += tenant_id;
  path += '/';
  // The path already starts with "/branding/", so the key's own prefix is cut: tenant "t1" and key
  // "branding/portal-logo/<id>.png" give "/branding/t1/portal-logo/<id>.png".
  path += object_key.starts_with(kKeyPrefix) ? object_key.substr(kKeyPrefix.size()) : object_key;
  return path;
}

std::optional<PublicImage> ParsePublicImagePath(std::string_view path) {
  if (!path.starts_with(kPublicPathPrefix)) return std::nullopt;
  path.remove_prefix(kPublicPathPrefix.size());
  const auto first = path.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const auto tenant = path.substr(0, first);
  const auto rest = path.substr(first + 1);
  const auto second = rest.find('/');
  if (second == std::string_view::npos) return std::nullopt;
  const auto kind = rest.substr(0, second);
  const auto name = rest.substr(second + 1);
  // Splitting at the first dot makes a double extension fail: "<id>.png.svg" yields "png.svg",
  // which is in no table row.
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto type = TypeOfExtension(name.substr(dot + 1));
  if (!objects::ValidateTenantId(tenant).ok() || !IsImageKind(kind) ||
      !IsServerUuid(name.substr(0, dot)) || type.empty()) {
    return std::nullopt;
  }
  // `rest` can be copied into the key as it stands because its kind, id and extension have each
  // passed their check.
  PublicImage image{std::string(tenant), "branding/" + std::string(rest), std::string(type)};
  return image;
}

}  // namespace tavrimo::branding
