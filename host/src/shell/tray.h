#pragma once
// The tray icon (status-notifier item) with the glance menu. Main thread only. Menu choices
// and icon clicks are reported through the handlers given at build time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "shell/glance.h"
#include "shell/gobject_ref.h"
#include "shell/gtk_compat.h"

namespace tavrimo::shell {

class Tray {
 public:
  using ChoiceHandler = std::function<void(const std::string& menu_id)>;

  /// Builds the icon `main-tray` from the image file, with the menu for an empty glance.
  static Result<std::shared_ptr<Tray>> build(const std::string& icon_path, ChoiceHandler on_choice);

  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;
  ~Tray();

  /// Replaces the whole menu.
  Status set_menu(const std::vector<TrayMenuEntry>& entries);
  Status set_tooltip(std::string_view tooltip);
  /// The short title beside the icon: the count above 0, nothing at 0.
  Status set_count(std::uint32_t count);

  const std::vector<TrayMenuEntry>& menu() const { return entries_; }
  const std::string& tooltip() const { return tooltip_; }
  const std::string& title() const { return title_; }

 private:
  Tray(AppIndicator* indicator, ChoiceHandler on_choice);
  static void on_item_activate(GtkMenuItem* item, gpointer self);

  GObjectRef<AppIndicator> indicator_;
  GObjectRef<GtkWidget> menu_widget_;
  ChoiceHandler on_choice_;
  std::vector<TrayMenuEntry> entries_;
  std::string tooltip_;
  std::string title_;
};

}  // namespace tavrimo::shell
