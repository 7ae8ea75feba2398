#pragma once
// The one place that includes the GTK, WebKitGTK and tray headers and that tests their
// versions. Everything version-dependent goes here, nowhere else.

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <webkit2/webkit2.h>

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or newer is needed: commands are answered through script message replies"
#endif

#if !GTK_CHECK_VERSION(3, 24, 0)
#error "GTK 3.24 or newer is needed"
#endif

namespace tavrimo::shell::compat {

/// A web view in `context` using `content`; `automation` marks it as the view a WebDriver
/// session may drive.
inline WebKitWebView* new_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                                   bool automation) {
  return WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                   "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
}

/// Registers the command channel with replies in the page's main script world.
inline gboolean register_reply_handler(WebKitUserContentManager* content, const char* name) {
  return webkit_user_content_manager_register_script_message_handler_with_reply(content, name,
                                                                                nullptr);
}

/// Runs `script` in the page's main world without waiting for its value.
inline void evaluate_script(WebKitWebView* view, const char* script) {
  webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace tavrimo::shell::compat
