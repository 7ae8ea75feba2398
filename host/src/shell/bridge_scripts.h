#pragma once
// Scripts the host injects into every page of the main window at document start, and the
// script that delivers an event to the page.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tavrimo::shell {

/// Name of the script message handler the channel posts to.
inline constexpr const char* kChannelHandlerName = "tavrimoHost";

/// Defines window.__TAVRIMO_HOST__ = { invoke(command, args) → Promise, listen(event, cb) →
/// unlisten, dispatch(event, payload) } over the message handler with replies. A rejection
/// carries the host's plain text.
std::string_view command_channel_script();

/// Hands clicks on external links (target _blank, or Ctrl/Shift held) to the host's opener.
std::string_view opener_script();

/// Marks the page's session as one on a shared front-desk computer (the session storage flag
/// the interface reads before guarded actions).
std::string_view shared_desk_script();

/// JavaScript that delivers `event` with `payload` to the page's listeners.
std::string event_dispatch_script(std::string_view event, const nlohmann::json& payload);

}  // namespace tavrimo::shell
