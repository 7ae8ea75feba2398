/*
 * Connects a web view's page to the command dispatcher. The constructor injects the scripts and
 * connects the message signal; each message then goes from on_message to handle, which checks the
 * page and the value's type before invoke_message runs the command. The answer travels back as
 * encoded text through WebKit's reply object, while emit pushes events the other way by running a
 * script.
 */
#include "shell/web_channel.h"

#include <memory>
#include <string>

#include "shell/app_context.h"
#include "shell/bridge_scripts.h"
#include "shell/main_loop.h"

namespace tavrimo::shell {
namespace {

struct ReplyDeleter {
  void operator()(WebKitScriptMessageReply* reply) const {
    webkit_script_message_reply_unref(reply);
  }
};
using ReplyRef = std::shared_ptr<WebKitScriptMessageReply>;

}  // namespace

void add_document_start_script(WebKitUserContentManager* content, std::string_view source) {
  // The copy guarantees the terminating NUL that a string_view does not promise.
  const std::string text(source);
  WebKitUserScript* script =
      webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager holds its own reference, so the one from creation is released here.
  webkit_user_script_unref(script);
}

WebChannel::WebChannel(WebKitUserContentManager* content, const CommandDispatcher& dispatcher)
    : content_(GObjectRef<WebKitUserContentManager>::retain(content)), dispatcher_(dispatcher) {
  add_document_start_script(content, command_channel_script());
  add_document_start_script(content, opener_script());
  compat::register_reply_handler(content, kChannelHandlerName);
  const std::string signal =
      std::string("script-message-with-reply-received::") + kChannelHandlerName;
  // The signal carries a bare `this`, so the channel must stay at one address and disconnect in
  // its destructor; `content_` keeps the manager alive until then.
  handler_id_ = g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), this);
}

WebChannel::~WebChannel() {
  if (handler_id_ != 0) g_signal_handler_disconnect(content_.get(), handler_id_);
}

gboolean WebChannel::on_message(WebKitUserContentManager*, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer self) {
  guarded("command message", [&] { static_cast<WebChannel*>(self)->handle(value, reply); });
  return TRUE;  // handle() always answers, now or later
}

bool WebChannel::page_is_interface() const {
  if (view_ == nullptr) return false;
  const char* uri = webkit_web_view_get_uri(view_);
  const std::string origin = std::string(kAssetOrigin) + "/";
  return uri != nullptr && std::string_view(uri).starts_with(origin);
}

void WebChannel::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  // A command may answer after the signal handler has returned, so the reply gets its own
  // reference. The shared pointer lets copies of `answer` share it, and the last copy releases it.
  ReplyRef held(webkit_script_message_reply_ref(reply), ReplyDeleter{});
  auto context = GObjectRef<JSCContext>::retain(jsc_value_get_context(value));
  auto answer = [held, context](const Result<nlohmann::json>& result) {
    const std::string text = encode_reply(result);
    auto wrapped = GObjectRef<JSCValue>::adopt(jsc_value_new_string(context.get(), text.c_str()));
    webkit_script_message_reply_return_value(held.get(), wrapped.get());
  };
  if (!page_is_interface()) {
    answer(Error::Forbidden("host commands are only available to the Tavrimo interface"));
    return;
  }
  if (!jsc_value_is_string(value)) {
    answer(Error::InvalidArgument("malformed command message"));
    return;
  }
  // The returned buffer belongs to the caller, so it is copied into `message` and then freed.
  char* raw = jsc_value_to_string(value);
  const std::string message = raw != nullptr ? raw : "";
  g_free(raw);
  try {
    // An exception that escapes from here still becomes an error reply, so the page is not left
    // waiting.
    invoke_message(dispatcher_, message, answer);
  } catch (const std::exception& e) {
    answer(Error::Internal(e.what()));
  }
}

void WebChannel::emit(std::string_view event, const nlohmann::json& payload) {
  // Events sent before a view is attached are dropped, not queued.
  if (view_ == nullptr) return;
  const std::string script = event_dispatch_script(event, payload);
  compat::evaluate_script(view_, script.c_str());
}

}  // namespace tavrimo::shell
