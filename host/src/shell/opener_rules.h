#pragma once
// Which addresses the opener hands to the system's default handler.

#include <string_view>

namespace tavrimo::shell {

/// True for http:, https:, mailto: and tel: addresses (scheme compared without case). The page
/// script checks the same before asking; the host checks again because any page script could ask.
bool is_external_url(std::string_view url);

}  // namespace tavrimo::shell
