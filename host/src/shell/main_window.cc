/*
 * Builds the labelled GTK window around its web view and, when asked, ties WebDriver sessions to
 * that same view. create_main_window neither shows the window nor loads a page; both are left to
 * the caller. enable_automation listens on the web context, and each session that starts gets a
 * handler answering its request for a view with the existing one.
 */
#include "shell/main_window.h"

#include <string>

#include "shell/app_context.h"
#include "shell/main_loop.h"

namespace tavrimo::shell {
namespace {

constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
constexpr int kMinimumWidth = 1024;
constexpr int kMinimumHeight = 640;

// New windows asked for by the page (window.open, target=_blank that the opener did not take)
// are not created: there is no second window.
WebKitWebView* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// WebKit expects a view created as controlled by automation here, so create_main_window must have
// been called with automation set.
WebKitWebView* on_automation_web_view(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  guarded("automation session", [&] {
    WebKitApplicationInfo* info = webkit_application_info_new();
    // The application info has to be set inside this signal's handler; WebKit ignores it once the
    // session is fully created.
    webkit_application_info_set_name(info, "tavrimo_shell");
    webkit_application_info_set_version(info, 0, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_web_view), view);
  });
}

}  // namespace

MainWindow create_main_window(GtkApplication* app, WebKitWebContext* context,
                              WebKitUserContentManager* content, bool automation, bool console) {
  GtkWidget* window = gtk_application_window_new(app);
  // The window owns this copy of the label and frees it with itself. Host::find_window compares
  // against it.
  g_object_set_data_full(G_OBJECT(window), kWindowLabelKey,
                         g_strdup(std::string(kMainWindowLabel).c_str()), g_free);
  gtk_window_set_title(GTK_WINDOW(window), std::string(kProductName).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kInitialWidth, kInitialHeight);
  GdkGeometry geometry{};
  geometry.min_width = kMinimumWidth;
  geometry.min_height = kMinimumHeight;
  // GDK_HINT_MIN_SIZE makes GTK read only the two minimum fields; the zeroed rest is ignored.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);

  WebKitWebView* view = compat::new_web_view(context, content, automation);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, automation ? TRUE : FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, console ? TRUE : FALSE);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  // The new view's reference is floating and the container sinks it, so the returned pointers are
  // borrowed and need no unref.
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  return MainWindow{GTK_WINDOW(window), view};
}

void enable_automation(WebKitWebContext* context, WebKitWebView* view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
}

}  // namespace tavrimo::shell
