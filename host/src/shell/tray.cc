/*
 * Puts an indicator in the desktop's tray and turns menu clicks into calls of one choice handler.
 * build gives the indicator its first menu and title before making it active. set_menu builds a
 * fresh GTK menu each time and stores each entry's id on its item, where on_item_activate reads it
 * back.
 */
#include "shell/tray.h"

#include "shell/app_context.h"
#include "shell/main_loop.h"

namespace tavrimo::shell {
namespace {
constexpr const char* kItemIdKey = "tavrimo-menu-id";
}

Result<std::shared_ptr<Tray>> Tray::build(const std::string& icon_path, ChoiceHandler on_choice) {
  AppIndicator* indicator =
      app_indicator_new("main-tray", icon_path.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (indicator == nullptr) return Error::Internal("tray icon could not be created");
  std::shared_ptr<Tray> tray(
      new Tray(indicator, std::move(on_choice)));  // NOLINT: private constructor
  // An early return drops the tray, whose destructor sets the indicator passive and releases it.
  if (Status status = tray->set_menu(build_tray_menu({})); !status.ok()) return status.error();
  if (Status status = tray->set_tooltip(kProductName); !status.ok()) return status.error();
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

Tray::Tray(AppIndicator* indicator, ChoiceHandler on_choice)
    : indicator_(GObjectRef<AppIndicator>::adopt(indicator)), on_choice_(std::move(on_choice)) {}

Tray::~Tray() {
  // Runs before the members are destroyed, so the indicator can still be told to hide.
  if (indicator_) app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_PASSIVE);
}

void Tray::on_item_activate(GtkMenuItem* item, gpointer self) {
  guarded("tray menu choice", [&] {
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
    if (id != nullptr) static_cast<Tray*>(self)->on_choice_(id);
  });
}

Status Tray::set_menu(const std::vector<TrayMenuEntry>& entries) {
  GtkWidget* menu = gtk_menu_new();
  GtkWidget* open_item = nullptr;
  for (const TrayMenuEntry& entry : entries) {
    GtkWidget* item = nullptr;
    if (entry.is_separator()) {
      item = gtk_separator_menu_item_new();
    } else {
      item = gtk_menu_item_new_with_label(entry.text.c_str());
      // An underscore in a deadline's label must show as itself, not mark a keyboard mnemonic.
      gtk_menu_item_set_use_underline(GTK_MENU_ITEM(item), FALSE);
      // The item keeps its own copy of the id, since the entries belong to the caller. Separators
      // get neither an id nor a handler.
      g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id.c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), this);
      if (entry.id == kMenuOpen) open_item = item;
    }
    gtk_widget_show(item);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  // A new menu has a floating reference; retain sinks it so the tray owns one, and the assignment
  // releases the tray's reference to the previous menu.
  menu_widget_ = GObjectRef<GtkWidget>::retain(menu);
  app_indicator_set_menu(indicator_.get(), GTK_MENU(menu));
  // The status-notifier protocol gives no plain click; the middle click (the "secondary
  // activation") is the click the desktop passes on, and it shows the window.
  if (open_item != nullptr)
    app_indicator_set_secondary_activate_target(indicator_.get(), open_item);
  entries_ = entries;
  return Status::Ok();
}

Status Tray::set_tooltip(std::string_view tooltip) {
  tooltip_ = std::string(tooltip);
  app_indicator_set_title(indicator_.get(), tooltip_.c_str());
  return Status::Ok();
}

Status Tray::set_count(std::uint32_t count) {
  // Zero removes the label instead of showing "0"; a count of 3 shows "3".
  title_ = count > 0 ? std::to_string(count) : std::string();
  app_indicator_set_label(indicator_.get(), title_.empty() ? nullptr : title_.c_str(), nullptr);
  return Status::Ok();
}

}  // namespace tavrimo::shell
