#pragma once
// Identifiers the configuration document must carry so the interface's sign-in client talks
// to this user pool: `auth.user_pool_id`, `auth.user_pool_client_id`, and the endpoint path.

namespace tavrimo::auth {

/// The part before "_" is read by the client as a region; it never leaves this machine.
inline constexpr const char* kDefaultUserPoolId = "local_tavrimo";
inline constexpr const char* kDefaultClientId = "tavrimo-web";
/// Path of the user-pool endpoint (`userPoolEndpoint` = <base URL> + this path).
inline constexpr const char* kUserPoolPath = "/cognito";
inline constexpr const char* kJwksPath = "/.well-known/jwks.json";

}  // namespace tavrimo::auth
