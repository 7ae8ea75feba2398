/*
 * Fills in the JSON document from the schema, the caller's address and fixed settings, without
 * reading files or keeping state.
 */
#include "app/config_document.h"

#include "auth/password_policy.h"
#include "auth/pool_config.h"
#include "graphql/introspection.h"

namespace tavrimo::app {

// In these braces a list made up only of pairs that start with a string becomes a JSON object.
// {"email"} holds a bare string, so it stays an array of one.
nlohmann::json BuildConfigDocument(const graphql::Schema& schema, const std::string& base_url,
                                   const std::string& api_key) {
  std::string base = base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Shared by the auth and data sections, so that they name the same region.
  const std::string region = "local";
  return {
      {"version", "1"},
      {"auth",
       {{"aws_region", region},
        {"user_pool_id", auth::kDefaultUserPoolId},
        {"user_pool_client_id", auth::kDefaultClientId},
        {"username_attributes", {"email"}},
        {"standard_required_attributes", {"email"}},
        {"user_verification_types", {"email"}},
        {"mfa_configuration", "OPTIONAL"},
        {"mfa_methods", {"TOTP"}},
        {"password_policy",
         {{"min_length", auth::kMinPasswordLength},
          {"require_lowercase", true},
          {"require_numbers", true},
          {"require_symbols", false},
          {"require_uppercase", true}}}}},
      {"data",
       {{"url", base + "/graphql"},
        {"aws_region", region},
        {"api_key", api_key},
        {"default_authorization_type", "AMAZON_COGNITO_USER_POOLS"},
        {"authorization_types", {"API_KEY"}},
        {"model_introspection", graphql::ModelIntrospection(schema)}}},
      {"custom",
       {{"userPoolEndpoint", base + auth::kUserPoolPath},
        {"realtimeUrl", base + "/graphql/realtime"}}},
  };
}

}  // namespace tavrimo::app
