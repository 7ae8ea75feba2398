#pragma once
// The one window, labelled `main`, with its web view; and the hook that lets a WebDriver
// session drive that web view. Main thread only.

#include "shell/gtk_compat.h"

namespace tavrimo::shell {

/// Object-data key holding a window's label.
inline constexpr const char* kWindowLabelKey = "tavrimo-window-label";

struct MainWindow {
  GtkWindow* window;    // owned by the application
  WebKitWebView* view;  // owned by the window
};

/// 1280×800, at least 1024×640, titled "Tavrimo", placed by the window system.
MainWindow create_main_window(GtkApplication* app, WebKitWebContext* context,
                              WebKitUserContentManager* content, bool automation, bool console);

/// Allows automation sessions on `context`; each session drives `view`.
void enable_automation(WebKitWebContext* context, WebKitWebView* view);

}  // namespace tavrimo::shell
