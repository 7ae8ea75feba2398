/*
 * Translates HTTP requests into user-pool operations and their results back into HTTP responses. A
 * call passes the method, target, size and JSON checks in turn, and the first one that fails
 * decides the error; what remains goes to RunCognitoOperation. Answers and errors share one path,
 * so both carry a request id and the CORS headers a browser needs to read them. The key set is
 * served separately, as a cacheable GET-style document.
 */
#include "auth/cognito_handler.h"

#include <nlohmann/json.hpp>

#include "auth/cognito_ops.h"
#include "core/json_text.h"

namespace tavrimo::auth {
namespace {

namespace beast_http = boost::beast::http;
// The trailing dot is part of the prefix, so what follows it is the bare operation name.
constexpr std::string_view kTargetPrefix = "AWSCognitoIdentityProviderService.";
constexpr std::string_view kContentType = "application/x-amz-json-1.1";
// Nesting limit for the parser, which bounds the work a hostile body can cause before its shape is
// known.
constexpr std::size_t kMaxCognitoJsonDepth = 8;

// The user pool takes no cookies and answers only to tokens in the body, so any origin may
// call it, as with the hosted service.
void AddCors(http::Response& response) {
  response.set(beast_http::field::access_control_allow_origin, "*");
  // Browsers hide response headers such as these from scripts of another origin unless they are
  // listed here.
  response.set(beast_http::field::access_control_expose_headers,
               "x-amzn-errortype, x-amzn-errormessage, x-amzn-requestid, date");
}

http::Response Answer(const http::Request& request, beast_http::status status,
                      const nlohmann::json& body) {
  auto response = http::MakeResponse(request, status, body.dump(), kContentType);
  response.set("x-amzn-requestid", NewUuid());
  AddCors(response);
  return response;
}

http::Response Fail(const http::Request& request, const PoolError& error) {
  // Only this one type counts as a server fault; every other pool error is answered as 400.
  const auto status = error.type == "InternalErrorException"
                          ? beast_http::status::internal_server_error
                          : beast_http::status::bad_request;
  // The error name goes out twice, in the body and in a header, so a client may read either one.
  auto response = Answer(request, status, {{"__type", error.type}, {"message", error.message}});
  response.set("x-amzn-errortype", error.type);
  return response;
}

http::Response Preflight(const http::Request& request) {
  auto response = http::MakeResponse(request, beast_http::status::no_content, "", "text/plain");
  AddCors(response);
  response.set(beast_http::field::access_control_allow_methods, "POST, OPTIONS");
  // Echo what the browser asks for: the client adds SDK headers that change between releases.
  auto asked = request.find(beast_http::field::access_control_request_headers);
  // The fixed list is used only when the preflight names no headers.
  response.set(beast_http::field::access_control_allow_headers,
               asked != request.end() ? std::string(asked->value())
                                      : std::string("content-type, x-amz-target, x-amz-user-agent, "
                                                    "cache-control, amz-sdk-invocation-id, "
                                                    "amz-sdk-request, authorization"));
  // Browsers may reuse the preflight answer for ten minutes (600 seconds) before asking again.
  response.set(beast_http::field::access_control_max_age, "600");
  return response;
}

}  // namespace

http::Response HandleUserPoolRequest(UserPool& pool, const http::Request& request,
                                     const http::RequestContext& context) {
  // Must come before the POST check, or every cross-origin call would fail at its preflight.
  if (request.method() == beast_http::verb::options) return Preflight(request);
  if (request.method() != beast_http::verb::post) {
    return Fail(request, {"InvalidParameterException", "Use POST."});
  }
  const std::string_view target = request["x-amz-target"];
  // An absent header reads as an empty string, so it fails here together with foreign prefixes.
  // Past this point the target is at least as long as the prefix, which the substr below relies
  // on.
  if (!target.starts_with(kTargetPrefix)) {
    return Fail(request, {"UnknownOperationException", "Missing or unknown x-amz-target."});
  }
  // Repeats the route's body limit, so the bound also holds for a caller that reaches this
  // function without the router.
  if (request.body().size() > kMaxUserPoolBody) {
    return Fail(request, {"InvalidParameterException", "The request body is too large."});
  }
  // Every operation's input is a flat object of strings and small maps.
  auto body = ParseUntrustedJson(request.body(), kMaxCognitoJsonDepth);
  if (!body) {
    return Fail(request,
                {"SerializationException", "The body is not valid JSON: " + body.error().message});
  }
  // The prefix is cut off here: AWSCognitoIdentityProviderService.GetUser runs GetUser. The remote
  // address goes along because some operations throttle by it.
  auto result =
      RunCognitoOperation(pool, target.substr(kTargetPrefix.size()), *body, context.remote_address);
  if (!result.ok()) return Fail(request, result.error());
  return Answer(request, beast_http::status::ok, result.value());
}

http::Response HandleJwksRequest(const UserPool& pool, const http::Request& request) {
  auto response = http::JsonResponse(request, beast_http::status::ok, pool.Jwks().dump());
  // Verifiers may hold the keys for an hour, so a newly added key can go unnoticed by them for
  // that long.
  response.set(beast_http::field::cache_control, "public, max-age=3600");
  AddCors(response);
  return response;
}

void AddUserPoolRoutes(http::Router& router, const std::shared_ptr<UserPool>& pool) {
  // Password hashing is slow by design: the pool's calls run on the worker threads. Every
  // operation's body is a few small fields, so anything larger is refused unread.
  http::RouteOptions options;
  options.body_limit = kMaxUserPoolBody;
  // Keeps a slow hash from holding up the other connections.
  options.on_worker = true;
  router.Add(
      kUserPoolPath,
      [pool](const http::Request& request, const http::RequestContext& context) {
        return HandleUserPoolRequest(*pool, request, context);
      },
      options);
  // Registered with the default options, since it takes no body and hashes no password.
  router.Add(kJwksPath, [pool](const http::Request& request, const http::RequestContext&) {
    return HandleJwksRequest(*pool, request);
  });
}

}  // namespace tavrimo::auth
