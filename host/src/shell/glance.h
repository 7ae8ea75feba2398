#pragma once
// The tray's glance: the pushed `GlanceSnapshot`, its validation, the menu built from it and
// the deep links its deadline lines resolve to. Pure; the tray widget lives in tray.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tavrimo::shell {

struct NextDeadline {
  std::string request_id;
  std::string label;
  std::string due_date;
  std::string light;
};

/// Parses `snapshotJson` (every key of GlanceSnapshot required, `counts` read and dropped) and
/// validates the lines in order; answers `next`. Error texts are those shown to the interface.
Result<std::vector<NextDeadline>> parse_glance_snapshot(std::string_view snapshot_json);

/// "Overdue" for over, "At risk" for warn, "On track" otherwise.
std::string_view light_text(std::string_view light);

struct TrayMenuEntry {
  std::string id;    // empty for a separator
  std::string text;  // empty for a separator
  bool is_separator() const { return id.empty(); }
};

inline constexpr std::string_view kMenuOpen = "open";
inline constexpr std::string_view kMenuGlance = "glance";
inline constexpr std::string_view kMenuQuit = "quit";
inline constexpr std::string_view kDeadlinePrefix = "deadline:";

/// Open, Today's deadlines, [separator, one line per deadline, separator], Quit.
std::vector<TrayMenuEntry> build_tray_menu(const std::vector<NextDeadline>& next);

/// "/requests/<id>" when `menu_id` is "deadline:<id>" of a stored line, else nothing.
std::optional<std::string> resolve_deadline_deep_link(std::string_view menu_id,
                                                      const std::vector<NextDeadline>& stored);

enum class MenuChoice { kOpen, kGlance, kQuit, kDeadline, kNone };
MenuChoice classify_menu_choice(std::string_view menu_id);

}  // namespace tavrimo::shell
