/*
 * Turns a deadline snapshot into tray menu entries, and a chosen menu id back into an action.
 * Reading takes two passes: the first checks JSON structure and types, the second checks the
 * lines' meaning, so parsed lines have distinct, non-empty request ids and a known light. The menu
 * relies on this because the request id becomes part of the menu id. A chosen id is classified by
 * its form, and a deadline id is resolved against the stored lines.
 */
#include "shell/glance.h"

#include <nlohmann/json.hpp>

namespace tavrimo::shell {
namespace {

using nlohmann::json;

// Reader errors name the field and its place in the snapshot (syntax errors come from the JSON
// parser with their line and column).
Error missing_field(std::string_view where, std::string_view key) {
  return Error::InvalidArgument("missing field `" + std::string(key) + "` at " +
                                std::string(where));
}

Error wrong_type(std::string_view where, std::string_view key, std::string_view expected) {
  return Error::InvalidArgument("invalid type for field `" + std::string(key) + "` at " +
                                std::string(where) + ", expected " + std::string(expected));
}

// Checks presence and range without handing the number back; the counts are validated but not used
// for the menu.
Status check_u32(const json& object, std::string_view where, std::string_view key) {
  auto found = object.find(key);
  if (found == object.end()) return missing_field(where, key);
  // The type test comes first, so the 64-bit read sees an unsigned number. 4294967295 passes;
  // 4294967296, -1 and 1.5 do not.
  if (!found->is_number_unsigned() || found->get<std::uint64_t>() > 0xFFFFFFFFu) {
    return wrong_type(where, key, "u32");
  }
  return Status::Ok();
}

Result<std::string> read_text(const json& object, std::string_view where, std::string_view key) {
  auto found = object.find(key);
  if (found == object.end()) return missing_field(where, key);
  if (!found->is_string()) return wrong_type(where, key, "a string");
  return found->get<std::string>();
}

Result<NextDeadline> read_line(const json& line, const std::string& where) {
  if (!line.is_object())
    return Error::InvalidArgument("invalid type at " + where + ", expected struct NextDeadline");
  NextDeadline entry;
  // Each key is paired with a pointer to its member, so writing through the pair fills entry.
  // Fields are read in this order, and the first bad one is the one reported.
  for (auto [key, target] :
       {std::pair{"requestId", &entry.request_id}, std::pair{"label", &entry.label},
        std::pair{"dueDate", &entry.due_date}, std::pair{"light", &entry.light}}) {
    Result<std::string> text = read_text(line, where, key);
    if (!text.ok()) return text.error();
    *target = std::move(*text);
  }
  return entry;
}

Result<std::vector<NextDeadline>> read_snapshot(std::string_view snapshot_json) {
  json root;
  try {
    // Parsing throws here, unlike in the dispatcher, because the exception's text carries the
    // position of the syntax error.
    root = json::parse(snapshot_json);
  } catch (const json::parse_error& e) {
    return Error::InvalidArgument(e.what());
  }
  if (!root.is_object())
    return Error::InvalidArgument("invalid type: expected struct GlanceSnapshot");
  auto counts = root.find("counts");
  if (counts == root.end()) return missing_field("snapshot", "counts");
  if (!counts->is_object()) return wrong_type("snapshot", "counts", "struct LightCounts");
  for (const char* key : {"ok", "warn", "over"}) {
    if (Status status = check_u32(*counts, "counts", key); !status.ok()) return status.error();
  }
  auto next = root.find("next");
  if (next == root.end()) return missing_field("snapshot", "next");
  if (!next->is_array()) return wrong_type("snapshot", "next", "a sequence");
  std::vector<NextDeadline> lines;
  for (size_t i = 0; i < next->size(); ++i) {
    // The index becomes part of the error's place: a third line without a label is reported at
    // next[2].
    Result<NextDeadline> line = read_line((*next)[i], "next[" + std::to_string(i) + "]");
    if (!line.ok()) return line.error();
    lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace

Result<std::vector<NextDeadline>> parse_glance_snapshot(std::string_view snapshot_json) {
  Result<std::vector<NextDeadline>> lines = read_snapshot(snapshot_json);
  if (!lines.ok()) return lines;
  for (size_t i = 0; i < lines->size(); ++i) {
    const NextDeadline& line = (*lines)[i];
    // An empty request id would leave a menu id of the bare prefix, which classify_menu_choice
    // does not take for a deadline. The due date is not checked and may be empty.
    if (line.request_id.empty() || line.label.empty()) {
      return Error::InvalidArgument("glance line missing requestId/label");
    }
    if (line.light != "ok" && line.light != "warn" && line.light != "over") {
      return Error::InvalidArgument("glance line has unknown light '" + line.light + "'");
    }
    // Compares with the earlier lines only, so each pair is tested once. Two equal ids would give
    // two menu entries that resolve to the same first line.
    for (size_t j = 0; j < i; ++j) {
      if ((*lines)[j].request_id == line.request_id) {
        return Error::InvalidArgument("glance has duplicate requestId '" + line.request_id + "'");
      }
    }
  }
  return lines;
}

// Any other value reads as on track; for lines from parse_glance_snapshot that can only be "ok".
std::string_view light_text(std::string_view light) {
  if (light == "over") return "Overdue";
  if (light == "warn") return "At risk";
  return "On track";
}

std::vector<TrayMenuEntry> build_tray_menu(const std::vector<NextDeadline>& next) {
  std::vector<TrayMenuEntry> menu;
  menu.push_back({std::string(kMenuOpen), "Open Tavrimo"});
  menu.push_back({std::string(kMenuGlance), "Today's deadlines"});
  // The deadlines sit between two default entries, and both go when there are none. No deadlines
  // give 3 entries; two give 2 + 1 + 2 + 1 + 1 = 7.
  if (!next.empty()) {
    menu.push_back({});
    for (const NextDeadline& line : next) {
      menu.push_back({std::string(kDeadlinePrefix) + line.request_id,
                      std::string(light_text(line.light)) + " \u2014 " + line.label});
    }
    menu.push_back({});
  }
  menu.push_back({std::string(kMenuQuit), "Quit"});
  return menu;
}

// Rebuilds each stored line's menu id and compares it whole, so an id whose deadline is no longer
// stored gives nullopt instead of a stale link. For request id r7, the prefix followed by r7 gives
// /requests/r7.
std::optional<std::string> resolve_deadline_deep_link(std::string_view menu_id,
                                                      const std::vector<NextDeadline>& stored) {
  for (const NextDeadline& line : stored) {
    if (std::string(kDeadlinePrefix) + line.request_id == menu_id)
      return "/requests/" + line.request_id;
  }
  return std::nullopt;
}

// Judges the id by its form alone; whether the deadline is still stored is left to
// resolve_deadline_deep_link.
MenuChoice classify_menu_choice(std::string_view menu_id) {
  if (menu_id == kMenuOpen) return MenuChoice::kOpen;
  if (menu_id == kMenuGlance) return MenuChoice::kGlance;
  if (menu_id == kMenuQuit) return MenuChoice::kQuit;
  // The size must exceed the prefix, so the bare prefix without a request id falls through to
  // kNone.
  if (menu_id.size() > kDeadlinePrefix.size() && menu_id.starts_with(kDeadlinePrefix))
    return MenuChoice::kDeadline;
  return MenuChoice::kNone;
}

}  // namespace tavrimo::shell
