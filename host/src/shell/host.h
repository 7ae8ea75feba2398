#pragma once
// The running application: the context, the shared state, the command dispatcher, the main
// window with its web view and channel, the tray and the notification service. Lives on the
// stack of run() for the whole process; every method is main-thread only.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_context.h"
#include "shell/command_dispatcher.h"
#include "shell/gobject_ref.h"
#include "shell/gtk_compat.h"
#include "shell/notifier.h"
#include "shell/shared_state.h"
#include "shell/watched_config.h"

namespace tavrimo::shell {

class WebChannel;

struct RunOptions {
  /// Started for WebDriver (--automation): the web context accepts automation sessions and
  /// the automation-only commands exist.
  bool automation = false;
  /// --console: the page's console messages go to standard output (diagnostics, tests).
  bool console = false;
  /// A shared front-desk computer (--shared-desk, or the machine-wide marker of shared_desk.h).
  bool shared_desk = false;
};

class Host {
 public:
  Host(AppContext context, RunOptions options);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  /// Records a facility as registered (in order) for diagnostics and the permission table.
  void add_facility(std::string name) { facilities_.push_back(std::move(name)); }
  const std::vector<std::string>& facilities() const { return facilities_; }

  CommandDispatcher& dispatcher() { return dispatcher_; }
  const AppContext& context() const { return context_; }
  const RunOptions& options() const { return options_; }
  GlanceMenu& glance_menu() { return glance_menu_; }
  WatchedFolderState& watched_state() { return watched_state_; }
  Notifier& notifier() { return notifier_; }
  const WatchedConfig& watched_config() const { return watched_config_; }

  /// The tray, copied out under the TrayHandle lock; null before setup.
  std::shared_ptr<Tray> tray();

  /// Sends a host event to every listener of the main window's page.
  void emit(std::string_view event, const nlohmann::json& payload);

  /// Shows the window labelled `main` and gives it focus; nothing when it is gone.
  void show_main_window();
  GtkWindow* find_window(std::string_view label) const;

  /// A choice in the tray menu (open, glance, quit, deadline:<id>).
  void handle_menu_choice(const std::string& menu_id);

  void quit();

  /// The setup step: builds the tray (registered as TrayHandle), restores the watched folder.
  Status setup();

  /// Runs the GTK application until it ends; a failed setup answers its error.
  Status run_application(int argc, char** argv);

 private:
  static void on_activate(GtkApplication* app, gpointer self);
  Status activate();
  void open_main_window();

  AppContext context_;
  RunOptions options_;
  std::vector<std::string> facilities_;
  CommandDispatcher dispatcher_;
  Notifier notifier_;
  WatchedConfig watched_config_;
  GlanceMenu glance_menu_;
  TrayHandle tray_handle_;
  GObjectRef<GtkApplication> app_;
  GObjectRef<WebKitWebContext> web_context_;
  std::unique_ptr<WebChannel> channel_;
  WebKitWebView* web_view_ = nullptr;  // owned by the window
  Status run_status_;
  // Last, so watchers stop (and their threads join) before anything they reach is destroyed.
  WatchedFolderState watched_state_;
};

}  // namespace tavrimo::shell
