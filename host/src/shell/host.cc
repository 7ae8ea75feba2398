/*
 * Runs the GTK application and joins the tray, the main window and the page's channel.
 * run_application starts the main loop, whose activate signal runs setup and then opens the
 * window. Tray choices come back through handle_menu_choice, which shows the window and sends deep
 * links to the page as events. An activation error is kept in run_status_ and returned after the
 * loop ends, because a signal handler has no caller to return it to.
 */
#include "shell/host.h"

#include <iostream>

#include "shell/app_icon.h"
#include "shell/asset_scheme.h"
#include "shell/bridge_scripts.h"
#include "shell/main_loop.h"
#include "shell/main_window.h"
#include "shell/tray.h"
#include "shell/watched_commands.h"
#include "shell/web_channel.h"

namespace tavrimo::shell {

Host::Host(AppContext context, RunOptions options)
    : context_(std::move(context)),
      options_(options),
      watched_config_([] { return user_config_dir(kAppId); }) {}

Host::~Host() {
  std::lock_guard lock(watched_state_.mutex);
  watched_state_.watcher.reset();
}

// The copy keeps the tray alive for the caller after the lock is released.
std::shared_ptr<Tray> Host::tray() {
  std::lock_guard lock(tray_handle_.mutex);
  return tray_handle_.tray;
}

// The channel exists only once open_main_window has made it; an event sent earlier is dropped, not
// queued.
void Host::emit(std::string_view event, const nlohmann::json& payload) {
  if (channel_) channel_->emit(event, payload);
}

GtkWindow* Host::find_window(std::string_view label) const {
  if (!app_) return nullptr;
  for (GList* item = gtk_application_get_windows(app_.get()); item != nullptr; item = item->next) {
    // A window without a label gives null here, which must not reach the string_view comparison.
    const auto* window_label =
        static_cast<const char*>(g_object_get_data(G_OBJECT(item->data), kWindowLabelKey));
    if (window_label != nullptr && label == window_label) return GTK_WINDOW(item->data);
  }
  return nullptr;
}

void Host::show_main_window() {
  GtkWindow* window = find_window(kMainWindowLabel);
  if (window == nullptr) return;
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present(window);
}

void Host::handle_menu_choice(const std::string& menu_id) {
  switch (classify_menu_choice(menu_id)) {
    case MenuChoice::kOpen:
      show_main_window();
      break;
    case MenuChoice::kGlance:
      show_main_window();
      emit("shell://deep-link", "/dashboard");
      break;
    case MenuChoice::kQuit:
      quit();
      break;
    case MenuChoice::kDeadline: {
      std::optional<std::string> path;
      {
        // The lock covers only the lookup and ends before any window or page work. A line that is
        // no longer stored yields no path, so choosing it does nothing.
        std::lock_guard lock(glance_menu_.mutex);
        path = resolve_deadline_deep_link(menu_id, glance_menu_.next);
      }
      if (path) {
        show_main_window();
        emit("shell://deep-link", *path);
      }
      break;
    }
    case MenuChoice::kNone:
      break;
  }
}

void Host::quit() {
  if (app_) g_application_quit(G_APPLICATION(app_.get()));
}

Status Host::setup() {
  Result<std::string> icon = export_default_window_icon();
  if (!icon.ok()) return icon.error();
  // The handler captures this host, so the tray must not deliver a choice after the host is gone.
  Result<std::shared_ptr<Tray>> tray =
      Tray::build(*icon, [this](const std::string& id) { handle_menu_choice(id); });
  if (!tray.ok()) return tray.error();
  {
    std::lock_guard lock(tray_handle_.mutex);
    tray_handle_.tray = std::move(*tray);
  }
  restore_watched_folder(*this);
  return Status::Ok();
}

void Host::on_activate(GtkApplication*, gpointer self) {
  auto* host = static_cast<Host*>(self);
  guarded("activate", [host] {
    Status status = host->activate();
    if (!status.ok()) {
      host->run_status_ = status;
      host->quit();
    }
  });
}

Status Host::activate() {
  // Activation can be signalled again; returning here keeps a repeat from building a second tray.
  if (find_window(kMainWindowLabel) != nullptr) return Status::Ok();  // there is no second window
  install_default_window_icon();
  if (Status status = setup(); !status.ok()) return status;
  open_main_window();
  return Status::Ok();
}

// The order matters: the asset scheme, the channel and the start script are in place before the
// load begins, so the first page already finds them.
void Host::open_main_window() {
  web_context_ = GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new());
  register_asset_scheme(web_context_.get(), context_.assets);
  auto content = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  channel_ = std::make_unique<WebChannel>(content.get(), dispatcher_);
  if (options_.shared_desk) add_document_start_script(content.get(), shared_desk_script());
  MainWindow window = create_main_window(app_.get(), web_context_.get(), content.get(),
                                         options_.automation, options_.console);
  web_view_ = window.view;
  channel_->attach(window.view);
  if (options_.automation) enable_automation(web_context_.get(), window.view);
  webkit_web_view_load_uri(window.view, (std::string(kAssetOrigin) + "/").c_str());
  gtk_widget_show_all(GTK_WIDGET(window.window));
}

Status Host::run_application(int argc, char** argv) {
  const std::string app_id(kAppId);
  // No single-instance guard: a second launch is a second, independent process.
  app_ = GObjectRef<GtkApplication>::adopt(
      gtk_application_new(app_id.c_str(), G_APPLICATION_NON_UNIQUE));
  g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
  const int status = g_application_run(G_APPLICATION(app_.get()), argc, argv);
  // Checked before the exit status, since a loop ended by quit() after a failed setup can still
  // report 0.
  if (!run_status_.ok()) return run_status_;
  if (status != 0)
    return Error::Internal("the application ended with status " + std::to_string(status));
  return Status::Ok();
}

}  // namespace tavrimo::shell
