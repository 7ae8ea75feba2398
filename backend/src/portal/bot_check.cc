#include "portal/bot_check.h"

namespace tavrimo::portal {

Status TurnstileCheck::Verify(std::string_view token, const std::string& client_address) {
  // Provider tokens are at most 2048 characters; anything longer is not one.
  if (token.empty() || token.size() > 2048) return Error::InvalidArgument("no usable token");
  auto accepted = verifier_->SiteVerify(secret_, token, client_address);
  if (!accepted) return accepted.error();
  if (!*accepted) return Error::InvalidArgument("the provider refused the token");
  return Status::Ok();
}

}  // namespace tavrimo::portal
