#pragma once
// The public, read-only face of branding images: GET and HEAD on
// "/branding/<tenant>/<kind>/<id>.<ext>" (branding_assets.h), without sign-in, so that the
// public portal and letters can show an agency's logo. Mount on the prefix route "/branding/".
//
// Only paths that name a branding image are answered; everything else is 404, and methods
// other than GET and HEAD are 405. An object is served only while its stored type is the one
// its extension stands for and its bytes really are that image type (image_check.h); otherwise
// it is refused. That check runs once per stored version (checked_images.h), not per GET.
// Keys are never reused, so answers may be cached for a year.

#include <memory>

#include "branding/checked_images.h"
#include "http/router.h"
#include "objects/object_store.h"

namespace tavrimo::branding {

/// Served with every image, so that an SVG opened on its own can run nothing in our origin.
inline constexpr std::string_view kImageContentSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; sandbox";
inline constexpr std::string_view kImageCacheControl = "public, max-age=31536000, immutable";

/// `checked` holds the verdicts shared with the upload check; null starts an empty one.
http::Handler MakePublicImageHandler(std::shared_ptr<const objects::ObjectStore> store,
                                     std::shared_ptr<CheckedImages> checked = nullptr);

}  // namespace tavrimo::branding
