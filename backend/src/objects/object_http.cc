/*
 * Turns HTTP requests on object URLs into store operations. A preflight is answered from the CORS
 * policy alone; PUT, GET and HEAD first go through the presigner, whose grant then supplies the
 * tenant, key and limits used for the rest of the request. The call operator adds CORS headers to
 * whatever answer results, errors included. Handlers keep no state between requests beyond the
 * shared store, presigner and options.
 */
#include "objects/object_http.h"

#include <iostream>
#include <utility>

#include "objects/encoding.h"
#include "objects/s3_error.h"

namespace tavrimo::objects {
namespace {

namespace bh = http::beast_http;
using bh::field;
using bh::status;
using bh::verb;

constexpr std::string_view kChecksumHeader = "x-amz-checksum-sha256";

// An absent header and an empty one both give an empty view; callers that must tell them apart use
// find. The view points into the request and must not outlive it.
std::string_view HeaderValue(const http::Request& request, std::string_view name) {
  const auto it = request.find(name);
  return it == request.end() ? std::string_view{} : std::string_view(it->value());
}

class ObjectHandler {
 public:
  ObjectHandler(std::shared_ptr<ObjectStore> store, std::shared_ptr<const Presigner> presigner,
                ObjectHttpOptions options)
      : store_(std::move(store)), presigner_(std::move(presigner)), options_(std::move(options)) {}

  // A disallowed or missing Origin does not stop the request; the answer just lacks the
  // allow-origin header, and a browser then withholds it from the page. Setting the headers here,
  // after Answer, lets allowed pages read error documents too.
  http::Response operator()(const http::Request& request, const http::RequestContext&) const {
    const auto origin = HeaderValue(request, "Origin");
    const bool origin_allowed = options_.cors.AllowsOrigin(origin);
    auto response = Answer(request, origin, origin_allowed);
    if (origin_allowed) {
      response.set(field::access_control_allow_origin, origin);
      response.set(field::access_control_expose_headers, kExposedHeaders);
    }
    // Set even when the origin is refused, because the headers differ by Origin and a shared cache
    // must not reuse one origin's answer for another.
    response.set(field::vary, "Origin");
    return response;
  }

 private:
  http::Response Answer(const http::Request& request, std::string_view origin,
                        bool origin_allowed) const {
    switch (request.method()) {
      // Handled before signature verification, since the browser sends OPTIONS by itself, while
      // the URL was signed for the request that follows.
      case verb::options:
        return Preflight(request, origin, origin_allowed);
      case verb::put:
      case verb::get:
      case verb::head:
        break;
      default:
        return S3ErrorResponse(request, status::method_not_allowed, "MethodNotAllowed",
                               "The specified method is not allowed against this resource.");
    }
    // Tenant and key are taken from the verified grant from here on, not parsed again from the
    // target.
    auto grant = presigner_->Verify(request.method_string(), request.target());
    if (!grant.ok()) return GrantError(request, grant.error());
    if (request.method() == verb::put) return Put(request, *grant);
    return Get(request, *grant);
  }

  http::Response Preflight(const http::Request& request, std::string_view origin,
                           bool origin_allowed) const {
    const auto method = HeaderValue(request, "Access-Control-Request-Method");
    const auto headers = HeaderValue(request, "Access-Control-Request-Headers");
    const bool method_ok = method == "GET" || method == "PUT" || method == "HEAD";
    // An absent header list counts as allowed, but the requested method must be present and match
    // exactly in upper case.
    if (origin.empty() || !origin_allowed || !method_ok || !options_.cors.AllowsHeaders(headers)) {
      return S3ErrorResponse(request, status::forbidden, "AccessForbidden",
                             "CORSResponse: This CORS request is not allowed.");
    }
    auto response = http::MakeResponse(request, status::ok, "", "text/plain");
    response.set(field::access_control_allow_methods, kObjectMethods);
    // Echoes the list as the browser sent it, which is fine because AllowsHeaders has accepted its
    // names.
    if (!headers.empty()) response.set(field::access_control_allow_headers, headers);
    // In seconds: the browser may reuse this preflight for up to 50 minutes.
    response.set(field::access_control_max_age, "3000");
    return response;
  }

  // Maps presigner errors to S3 codes. Unauthorized covers two S3 codes, told apart by the start
  // of the message, so rewording that message in the presigner changes the code clients see.
  static http::Response GrantError(const http::Request& request, const Error& error) {
    switch (error.code) {
      case ErrorCode::kForbidden:
        return S3ErrorResponse(request, status::forbidden, "AccessDenied", error.message);
      case ErrorCode::kUnauthorized:
        return S3ErrorResponse(
            request, status::forbidden,
            error.message.starts_with("Query-string") ? "AccessDenied" : "SignatureDoesNotMatch",
            error.message);
      default:
        return S3ErrorResponse(request, status::bad_request, "InvalidArgument", error.message);
    }
  }

  // Runs the checks that need just the headers and size before hashing the body, and reaches the
  // store after all of them have passed, so a refused upload leaves the stored object untouched.
  http::Response Put(const http::Request& request, const ObjectGrant& grant) const {
    const auto& body = request.body();
    // The smaller limit wins: a grant for 200 MiB under the default option still stops at 100 MiB.
    // A body of exactly the limit is accepted.
    const std::uint64_t limit = std::min(grant.max_bytes, options_.max_object_bytes);
    if (body.size() > limit) {
      return S3ErrorResponse(request, status::bad_request, "EntityTooLarge",
                             "Your proposed upload exceeds the maximum allowed size", grant.key);
    }
    const auto content_type = HeaderValue(request, "Content-Type");
    // An exact string comparison: "text/plain; charset=utf-8" does not satisfy a grant for
    // "text/plain". A grant without a type accepts what the client sends.
    if (!grant.content_type.empty() && content_type != grant.content_type) {
      return S3ErrorResponse(request, status::forbidden, "SignatureDoesNotMatch",
                             "The Content-Type does not match the one this URL was signed for.",
                             grant.key);
    }
    const auto checksum = HeaderValue(request, kChecksumHeader);
    // Compares the header with the signed value; whether the body matches the header is tested
    // separately below.
    if (!grant.checksum_sha256.empty() && checksum != grant.checksum_sha256) {
      return S3ErrorResponse(request, status::forbidden, "SignatureDoesNotMatch",
                             "The x-amz-checksum-sha256 header does not match the one this URL "
                             "was signed for.",
                             grant.key);
    }
    // Computed even when the client declared no checksum, because the success answer reports it.
    const auto digest = Sha256(body);
    // Tests presence rather than emptiness, so a header sent with an empty value is rejected as
    // invalid instead of being skipped.
    if (request.find(kChecksumHeader) != request.end()) {
      const auto declared = ParseChecksumHeader(checksum);
      if (!declared) {
        return S3ErrorResponse(request, status::bad_request, "InvalidRequest",
                               "Value for x-amz-checksum-sha256 header is invalid.", grant.key);
      }
      if (*declared != digest) {
        return S3ErrorResponse(request, status::bad_request, "BadDigest",
                               "The SHA256 you specified did not match the calculated checksum.",
                               grant.key);
      }
    }
    // Comes after the checksum test, so the callback sees bytes that already match any declared
    // digest.
    if (options_.check_upload) {
      if (auto checked = options_.check_upload(grant, content_type, body); !checked)
        return S3ErrorResponse(request, status::bad_request, "InvalidArgument",
                               checked.error().message, grant.key);
    }
    auto stored = store_->Put(grant.tenant_id, grant.key, body, content_type);
    if (!stored.ok()) {
      // The cause goes to the log, while the client gets a generic message.
      std::cerr << "[objects] store failed for " << grant.tenant_id << "/" << grant.key << ": "
                << stored.error().message << "\n";
      return S3ErrorResponse(request, status::internal_server_error, "InternalError",
                             "We encountered an internal error. Please try again.", grant.key);
    }
    // Reached after the store has succeeded, so the callback receives the info of an object that
    // exists.
    if (options_.on_stored) options_.on_stored(*stored);
    auto response = http::MakeResponse(request, status::ok, "", "text/plain");
    response.set(field::etag, stored->ETag());
    response.set(kChecksumHeader, ChecksumHeaderValue(digest));
    return response;
  }

  // Serves GET and HEAD through one path so their headers agree; HEAD asks the store for metadata
  // instead of reading the bytes.
  http::Response Get(const http::Request& request, const ObjectGrant& grant) const {
    const bool head = request.method() == verb::head;
    Result<StoredObject> object = head ? Stat(grant) : store_->Read(grant.tenant_id, grant.key);
    if (!object.ok()) {
      if (object.error().code == ErrorCode::kNotFound) {
        return S3ErrorResponse(request, status::not_found, "NoSuchKey",
                               "The specified key does not exist.", grant.key);
      }
      std::cerr << "[objects] read failed for " << grant.tenant_id << "/" << grant.key << ": "
                << object.error().message << "\n";
      return S3ErrorResponse(request, status::internal_server_error, "InternalError",
                             "We encountered an internal error. Please try again.", grant.key);
    }
    const auto& info = object->info;
    // The grant may override the stored type for this response. The reference stays valid below,
    // because the move takes just the bytes and leaves info in place.
    const auto& type =
        grant.response_content_type.empty() ? info.content_type : grant.response_content_type;
    auto response = http::MakeResponse(request, status::ok, std::move(object->bytes), type);
    response.set(field::etag, info.ETag());
    if (!grant.response_content_disposition.empty()) {
      response.set(field::content_disposition, grant.response_content_disposition);
    }
    response.set(field::cache_control, "private, max-age=0");
    // The HEAD body is empty, so the length is set by hand to the size a GET would deliver.
    if (head) response.content_length(info.size);
    return response;
  }

  // Wraps the metadata in a StoredObject with empty bytes, giving Get one result type for both
  // methods.
  Result<StoredObject> Stat(const ObjectGrant& grant) const {
    auto info = store_->Stat(grant.tenant_id, grant.key);
    if (!info.ok()) return info.error();
    return StoredObject{*std::move(info), {}};
  }

  std::shared_ptr<ObjectStore> store_;
  std::shared_ptr<const Presigner> presigner_;
  ObjectHttpOptions options_;
};

}  // namespace

http::Handler MakeObjectHandler(std::shared_ptr<ObjectStore> store,
                                std::shared_ptr<const Presigner> presigner,
                                ObjectHttpOptions options) {
  // Held by shared_ptr, so copies of the lambda share one handler instead of duplicating its
  // policy and callbacks.
  auto handler = std::make_shared<const ObjectHandler>(std::move(store), std::move(presigner),
                                                       std::move(options));
  return [handler](const http::Request& request, const http::RequestContext& context) {
    return (*handler)(request, context);
  };
}

}  // namespace tavrimo::objects
