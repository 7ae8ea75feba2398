#pragma once
// The page ↔ host channel of one web view: commands arrive through the script message handler
// with replies and are answered asynchronously; events go to the page by evaluating a dispatch
// call. Only pages of the embedded interface (tavrimo://localhost/) may invoke commands.
// Main thread only; the channel must outlive its web view's page activity (the host keeps it
// for the whole run).

#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/command_dispatcher.h"
#include "shell/gobject_ref.h"
#include "shell/gtk_compat.h"

namespace tavrimo::shell {

/// Runs `source` in the main frame of every page `content` serves, before the page's own scripts.
void add_document_start_script(WebKitUserContentManager* content, std::string_view source);

class WebChannel {
 public:
  /// Injects the channel and opener scripts into `content` and registers the handler.
  WebChannel(WebKitUserContentManager* content, const CommandDispatcher& dispatcher);
  WebChannel(const WebChannel&) = delete;
  WebChannel& operator=(const WebChannel&) = delete;
  ~WebChannel();

  void attach(WebKitWebView* view) { view_ = view; }
  void emit(std::string_view event, const nlohmann::json& payload);

 private:
  static gboolean on_message(WebKitUserContentManager* content, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);
  bool page_is_interface() const;

  GObjectRef<WebKitUserContentManager> content_;
  const CommandDispatcher& dispatcher_;
  WebKitWebView* view_ = nullptr;  // owned by the window
  gulong handler_id_ = 0;
};

}  // namespace tavrimo::shell
