#pragma once
// HTTP edge of the user pool: POST <kUserPoolPath> in the AWS JSON 1.1 protocol (operation in
// `x-amz-target: AWSCognitoIdentityProviderService.<Op>`), its CORS preflight, and the public
// keys at <kJwksPath>. Errors answer status 400 (500 for internal faults) with the name in
// `x-amzn-errortype` and `__type` and the text in `message`.

#include <cstddef>
#include <memory>

#include "auth/user_pool.h"
#include "http/router.h"

namespace tavrimo::auth {

/// Largest body the user pool reads; its requests are a few small fields.
inline constexpr std::size_t kMaxUserPoolBody = 16 * 1024;

http::Response HandleUserPoolRequest(UserPool& pool, const http::Request& request,
                                     const http::RequestContext& context);
http::Response HandleJwksRequest(const UserPool& pool, const http::Request& request);

/// Registers both routes on `router`; the router's handlers keep `pool` alive.
void AddUserPoolRoutes(http::Router& router, const std::shared_ptr<UserPool>& pool);

}  // namespace tavrimo::auth
