/*
 * Answers public GET and HEAD requests for branding images. A request passes the method check,
 * path parsing, the store read and the image verdict in turn, and the first failure ends it with a
 * short plain-text answer. Only then are the entity tag compared and the image sent with its
 * caching and isolation headers. The handler shares ownership of the store and the verdict cache,
 * so both live at least as long as it does.
 */
#include "branding/public_image_http.h"

#include <iostream>
#include <utility>

#include "branding/branding_assets.h"

namespace tavrimo::branding {
namespace {

namespace bh = http::beast_http;

// Errors are marked no-store so that a 404 for an image that is stored later is not kept by a
// cache.
http::Response PlainAnswer(const http::Request& request, bh::status status, std::string text) {
  auto response = http::MakeResponse(request, status, std::move(text) + "\n", "text/plain");
  response.set("X-Content-Type-Options", "nosniff");
  response.set(bh::field::cache_control, "no-store");
  return response;
}

http::Response ServeImage(const objects::ObjectStore& store, CheckedImages& checked,
                          const http::Request& request) {
  const bool head = request.method() == bh::verb::head;
  if (!head && request.method() != bh::verb::get) {
    auto response = PlainAnswer(request, bh::status::method_not_allowed, "method not allowed");
    response.set(bh::field::allow, "GET, HEAD");
    return response;
  }
  const auto image = ParsePublicImagePath(http::TargetPath(request.target()));
  if (!image) return PlainAnswer(request, bh::status::not_found, "not found");
  auto object = store.Read(image->tenant_id, image->object_key);
  if (!object.ok()) {
    // A missing object is an ordinary 404. Any other store error is logged with its details, while
    // the client sees only a generic message.
    if (object.error().code == ErrorCode::kNotFound) {
      return PlainAnswer(request, bh::status::not_found, "not found");
    }
    std::cerr << "[branding] read failed for " << image->tenant_id << "/" << image->object_key
              << ": " << object.error().message << "\n";
    return PlainAnswer(request, bh::status::internal_server_error, "internal error");
  }
  // The upload address was bound to this type; bytes that are something else (a page, a
  // script) are refused rather than served under an image type.
  if (object->info.content_type != image->content_type ||
      !checked.IsServable(object->info, image->content_type, object->bytes)) {
    return PlainAnswer(request, bh::status::forbidden, "not a valid image of its declared type");
  }
  const auto etag = object->info.ETag();
  const auto if_none_match = request.find(bh::field::if_none_match);
  // The header must equal the tag exactly; any other value, such as a list of tags, gets the full
  // image.
  const bool unchanged = if_none_match != request.end() && if_none_match->value() == etag;
  // A 304 or a HEAD answer carries no body. Otherwise the bytes are moved out, so object->bytes
  // must not be used after this point; object->info is untouched.
  auto response = http::MakeResponse(request, unchanged ? bh::status::not_modified : bh::status::ok,
                                     head || unchanged ? std::string() : std::move(object->bytes),
                                     image->content_type);
  response.set(bh::field::etag, etag);
  response.set(bh::field::cache_control, kImageCacheControl);
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Content-Security-Policy", kImageContentSecurityPolicy);
  // Public pictures: any page may show them, and the letter composer may read them.
  response.set(bh::field::access_control_allow_origin, "*");
  response.set("Cross-Origin-Resource-Policy", "cross-origin");
  // The body is empty for HEAD, so the length a GET would announce has to be set by hand, after
  // the response is built.
  if (head) response.content_length(object->info.size);
  return response;
}

}  // namespace

// `store` must not be null, as it is dereferenced on each request that reaches the handler.
http::Handler MakePublicImageHandler(std::shared_ptr<const objects::ObjectStore> store,
                                     std::shared_ptr<CheckedImages> checked) {
  // The fallback cache is made once per handler, not per request. It sees no upload verdicts, so
  // each version is checked on its first read here.
  if (!checked) checked = std::make_shared<CheckedImages>();
  return [store = std::move(store), checked = std::move(checked)](const http::Request& request,
                                                                  const http::RequestContext&) {
    return ServeImage(*store, *checked, request);
  };
}

}  // namespace tavrimo::branding
