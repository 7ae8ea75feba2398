/*
 * Turns a POST to the GraphQL route into one DataService::Execute call and wraps the result as an
 * HTTP answer. The handler settles the method first, then the caller, and only then looks at the
 * body, so unauthenticated requests cost no parsing. An accepted caller's request passes the size
 * check, JSON parsing, execution and a cap on the answer, and whatever comes out gets its CORS
 * headers in one place at the end. The endpoint is shared and const, so concurrent requests read
 * the same configuration.
 */
#include "app/graphql_http.h"

#include "core/constant_time.h"
#include "core/json_text.h"

namespace tavrimo::app {
namespace {

namespace beast_http = boost::beast::http;
using json = nlohmann::json;

// Names the one matching origin instead of a wildcard, and Vary keeps a cache from serving that
// answer to another origin. For an absent or unlisted origin nothing is added, and the browser
// then withholds the answer from the page.
void AddCors(const GraphqlEndpoint& endpoint, const http::Request& request,
             http::Response& response) {
  const auto origin = request[beast_http::field::origin];
  if (origin.empty() || !endpoint.cors.AllowsOrigin(origin)) return;
  response.set(beast_http::field::access_control_allow_origin, origin);
  response.set(beast_http::field::vary, "Origin");
}

http::Response Unauthorized(const GraphqlEndpoint& endpoint, const http::Request& request,
                            const std::string& message) {
  json body = {
      {"errors", json::array({{{"errorType", "UnauthorizedException"}, {"message", message}}})}};
  auto response = http::JsonResponse(request, beast_http::status::unauthorized, body.dump());
  response.set("x-amzn-ErrorType", "UnauthorizedException");
  AddCors(endpoint, request, response);
  return response;
}

// Answers 204 even to an unlisted origin; the missing allow headers are what make the browser
// stop.
http::Response Preflight(const GraphqlEndpoint& endpoint, const http::Request& request) {
  auto response = http::MakeResponse(request, beast_http::status::no_content, "", "text/plain");
  const auto origin = request[beast_http::field::origin];
  if (origin.empty() || !endpoint.cors.AllowsOrigin(origin)) return response;
  AddCors(endpoint, request, response);
  response.set(beast_http::field::access_control_allow_methods, "POST, OPTIONS");
  // The data client sends its own headers (x-amz-user-agent, x-api-key, authorization, …):
  // echo what the browser asks for; credentials are checked on the real request anyway.
  const auto asked = request[beast_http::field::access_control_request_headers];
  response.set(beast_http::field::access_control_allow_headers, asked.empty() ? "*" : asked);
  response.set(beast_http::field::access_control_max_age, "600");
  return response;
}

}  // namespace

// A token outranks the key: when both headers are present and the token fails, the call is refused
// without trying the key.
Result<ops::CallContext> AuthenticateCaller(const GraphqlEndpoint& endpoint,
                                            const http::Request& request) {
  ops::CallContext caller;
  const auto api_key = request["x-api-key"];
  const auto token = request[beast_http::field::authorization];
  if (!token.empty()) {
    if (!endpoint.verifier) return Error::Unauthorized("Valid authorization header not provided.");
    std::string_view raw = token;
    // The prefix is optional and matched case-sensitively; a header without it is verified whole.
    if (raw.starts_with("Bearer ")) raw.remove_prefix(7);
    auto claims = endpoint.verifier->Verify(raw);
    if (!claims) return Error::Unauthorized("Token has expired or is invalid.");
    // The directory's error is passed on unchanged, so its code may be something other than
    // kUnauthorized; the handler depends on that to tell a failure from a refusal.
    auto membership = auth::FindActiveMembership(*endpoint.directory, *claims);
    if (!membership) return membership.error();
    caller.tenant_id = claims->tenant_id;
    caller.user_id = membership->user_id;
    caller.roles = membership->roles;
    caller.dept_scope = membership->dept_scope;
    caller.mfa_enrollment_only = auth::MfaEnrollmentRequired(*claims);
    return caller;
  }
  if (!api_key.empty()) {
    // An empty configured key switches key access off. The comparison takes the same time wherever
    // the two keys first differ.
    if (endpoint.api_key.empty() || !ConstantTimeEquals(api_key, endpoint.api_key)) {
      return Error::Unauthorized("You are not authorized to make this call.");
    }
    caller.api_key = true;
    return caller;
  }
  return Error::Unauthorized("Valid authorization header not provided.");
}

http::Handler MakeGraphqlHandler(const std::shared_ptr<const GraphqlEndpoint>& endpoint) {
  return [endpoint](const http::Request& request, const http::RequestContext& context) {
    if (request.method() == beast_http::verb::options) return Preflight(*endpoint, request);
    if (request.method() != beast_http::verb::post) {
      auto response = http::MakeResponse(request, beast_http::status::method_not_allowed,
                                         "method not allowed\n", "text/plain");
      response.set(beast_http::field::allow, "POST, OPTIONS");
      return response;
    }
    auto caller = AuthenticateCaller(*endpoint, request);
    if (!caller) {
      // A lookup that broke says nothing about the credentials, so it becomes a 500 with a fixed
      // text, keeping the cause out of the answer.
      if (caller.error().code != ErrorCode::kUnauthorized) {
        auto response = http::JsonResponse(
            request, beast_http::status::internal_server_error,
            R"({"errors":[{"errorType":"InternalFailure","message":"internal error"}]})");
        AddCors(*endpoint, request, response);
        return response;
      }
      return Unauthorized(*endpoint, request, caller.error().message);
    }
    caller->client_address = context.remote_address;
    http::Response response;
    // Repeats the route's limit so it holds even when the handler is mounted with other options.
    // Exactly 1,048,576 bytes still pass.
    if (request.body().size() > kMaxGraphqlBody) {
      response = http::JsonResponse(
          request, beast_http::status::payload_too_large,
          R"({"errors":[{"errorType":"PayloadTooLarge","message":"request body is too large"}]})");
    } else {
      auto body = ParseUntrustedJson(request.body());
      if (!body) {
        json error = {{"errors", json::array({{{"errorType", "MalformedHttpRequestException"},
                                               {"message", "Unable to parse GraphQL query: " +
                                                               body.error().message}}})}};
        response = http::JsonResponse(request, beast_http::status::bad_request, error.dump());
      } else {
        // Replaces invalid UTF-8 in stored text with U+FFFD; the library's default mode would
        // throw here instead.
        std::string answer = endpoint->service->Execute(*caller, *body)
                                 .dump(-1, ' ', false, json::error_handler_t::replace);
        // The size is known only after Execute, so the operation has already run when its answer
        // is replaced. The status stays 200, with the error in the body.
        if (answer.size() > kMaxGraphqlAnswer) {
          json error = {
              {"data", nullptr},
              {"errors",
               json::array(
                   {{{"errorType", "ResponseTooLarge"},
                     {"message", "The answer would be larger than " +
                                     std::to_string(kMaxGraphqlAnswer / (1024 * 1024)) +
                                     " MiB. Select fewer fields or ask for smaller pages."}}})}};
          answer = error.dump();
        }
        response = http::JsonResponse(request, beast_http::status::ok, std::move(answer));
      }
    }
    AddCors(*endpoint, request, response);
    return response;
  };
}

http::RouteOptions GraphqlRouteOptions() {
  http::RouteOptions options;
  options.body_limit = kMaxGraphqlBody;
  options.on_worker = true;
  return options;
}

}  // namespace tavrimo::app
