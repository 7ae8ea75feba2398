#pragma once
// POST /graphql in the hosted service's wire form: `Authorization: <access token>` (staff) or
// `X-Api-Key: <key>` (public client), body {query, variables}, answer {data, errors}; CORS for
// the interface's origins. Unauthenticated callers get 401 with
// `x-amzn-ErrorType: UnauthorizedException`.

#include <memory>
#include <string>

#include "app/data_service.h"
#include "auth/directory.h"
#include "auth/identity.h"
#include "http/router.h"
#include "objects/cors.h"
#include "ops/shared/call_context.h"

namespace tavrimo::app {

inline constexpr const char* kGraphqlPath = "/graphql";
inline constexpr std::size_t kMaxGraphqlBody = 1024 * 1024;
/// Largest answer sent; a bigger one is replaced by an error naming the limit.
inline constexpr std::size_t kMaxGraphqlAnswer = 32 * 1024 * 1024;

struct GraphqlEndpoint {
  std::shared_ptr<DataService> service;
  std::shared_ptr<auth::TokenVerifier> verifier;  // may be null: only the API key works
  std::shared_ptr<auth::Directory> directory;
  std::string api_key;
  objects::CorsPolicy cors;
};

/// Who is calling, from the request's headers: the API key, or a verified access token whose
/// user has an active membership in the token's tenant. Unauthorized otherwise.
Result<ops::CallContext> AuthenticateCaller(const GraphqlEndpoint& endpoint,
                                            const http::Request& request);

http::Handler MakeGraphqlHandler(const std::shared_ptr<const GraphqlEndpoint>& endpoint);

/// How the server runs the GraphQL route: bodies up to kMaxGraphqlBody, on the worker pool
/// (an operation may wait on a mail relay or text recognition).
http::RouteOptions GraphqlRouteOptions();

}  // namespace tavrimo::app
