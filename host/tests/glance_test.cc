/*
 * Exercises the path from glance JSON to the tray menu and back to a page link. The parser tests
 * feed it JSON text and check either the resulting lines or the error message. The menu tests then
 * build entries from such lines, and the entry ids, with the "deadline:" prefix for request lines,
 * are what the choice and deep-link tests take as input. No state is shared between the tests.
 */
#include "shell/glance.h"

#include <gtest/gtest.h>

namespace tavrimo::shell {
namespace {

std::string snapshot(const std::string& next) {
  // The argument goes between the brackets as it stands, so several lines must arrive already
  // joined by commas, and an empty string gives a valid empty list.
  return R"({"counts":{"ok":1,"warn":2,"over":3},"next":[)" + next + "]}";
}
// Values are pasted in without JSON escaping, so arguments must not contain quotes or backslashes.
std::string line(const std::string& id, const std::string& label, const std::string& light) {
  return R"({"requestId":")" + id + R"(","label":")" + label +
         R"(","dueDate":"2025-03-01","light":")" + light + R"("})";
}

TEST(Glance, ParsesLinesInOrderAndIgnoresUnknownKeys) {
  // An unknown key sits at each of the three levels, in the counts, in the line and at the top,
  // and none of them may cause an error.
  Result<std::vector<NextDeadline>> next = parse_glance_snapshot(
      R"({"counts":{"ok":0,"warn":0,"over":0,"extra":1},"next":[{"requestId":"a","label":"REQ-1 — Ada",)"
      R"("dueDate":"2025-01-02","light":"over","more":true}],"other":1})");
  ASSERT_TRUE(next.ok()) << next.error().message;
  ASSERT_EQ(next->size(), 1u);
  EXPECT_EQ((*next)[0].request_id, "a");
  EXPECT_EQ((*next)[0].label, "REQ-1 — Ada");
  EXPECT_EQ((*next)[0].due_date, "2025-01-02");
  EXPECT_EQ((*next)[0].light, "over");
  EXPECT_TRUE(parse_glance_snapshot(snapshot(""))->empty());
}

// Lines are checked one after another, and the first failure becomes the message. In the last case
// the second line repeats id "a", but the bad light on the first line is met earlier and is
// reported instead.
TEST(Glance, ValidationTextsAndOrder) {
  const struct {
    std::string json;
    std::string error;
  } cases[] = {
      {snapshot(line("a", "A", "ok") + "," + line("b", "B", "late")),
       "glance line has unknown light 'late'"},
      {snapshot(line("a", "", "late")),
       "glance line missing requestId/label"},  // label checked before light
      {snapshot(line("", "A", "ok")), "glance line missing requestId/label"},
      {snapshot(line("a", "A", "ok") + "," + line("a", "Other", "warn")),
       "glance has duplicate requestId 'a'"},
      // The first problem in order wins.
      {snapshot(line("a", "A", "bad") + "," + line("a", "A", "ok")),
       "glance line has unknown light 'bad'"},
  };
  for (const auto& c : cases) {
    Result<std::vector<NextDeadline>> next = parse_glance_snapshot(c.json);
    ASSERT_FALSE(next.ok()) << c.json;
    EXPECT_EQ(next.error().message, c.error) << c.json;
  }
}

// Only a fragment of the message is compared, so the rest of the wording may change. A missing
// key, a wrong type and a negative count must each name the key in backticks, while cut-off JSON
// gives a position and a wrong top-level type names GlanceSnapshot.
TEST(Glance, ReaderErrorsNameTheProblem) {
  const struct {
    std::string json;
    std::string fragment;
  } cases[] = {
      {R"({"next":[]})", "`counts`"},
      {R"({"counts":{"ok":0,"warn":0,"over":0}})", "`next`"},
      {R"({"counts":{"ok":0,"warn":0},"next":[]})", "`over`"},
      {R"({"counts":{"ok":-1,"warn":0,"over":0},"next":[]})", "`ok`"},
      {R"({"counts":{"ok":0,"warn":0,"over":0},"next":[{"requestId":"a","label":"A","light":"ok"}]})",
       "`dueDate`"},
      {R"({"counts":{"ok":0,"warn":0,"over":0},"next":[{"requestId":1,"label":"A","dueDate":"","light":"ok"}]})",
       "`requestId`"},
      {R"({"counts":{"ok":0,"warn":0,"over":0},"next":{}})", "`next`"},
      {R"({"counts":)", "line 1"},
      {"[]", "GlanceSnapshot"},
  };
  for (const auto& c : cases) {
    Result<std::vector<NextDeadline>> next = parse_glance_snapshot(c.json);
    ASSERT_FALSE(next.ok()) << c.json;
    EXPECT_NE(next.error().message.find(c.fragment), std::string::npos) << next.error().message;
  }
}

TEST(Glance, MenuForEmptyAndFullGlance) {
  std::vector<TrayMenuEntry> empty = build_tray_menu({});
  // Must be fatal, because the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[0].id, "open");
  EXPECT_EQ(empty[0].text, "Open Tavrimo");
  EXPECT_EQ(empty[1].id, "glance");
  EXPECT_EQ(empty[1].text, "Today's deadlines");
  EXPECT_EQ(empty[2].id, "quit");
  EXPECT_EQ(empty[2].text, "Quit");

  // With lines present, the menu is two fixed entries, a separator, three deadlines, a separator
  // and quit, which makes 8. Without lines both separators vanish and 3 entries remain. The due
  // date of r1 does not appear in its text.
  std::vector<TrayMenuEntry> full = build_tray_menu({{"r1", "REQ-1 — Ada", "2025-01-01", "over"},
                                                     {"r2", "REQ-2", "", "warn"},
                                                     {"r3", "REQ-3", "", "ok"}});
  ASSERT_EQ(full.size(), 8u);
  EXPECT_TRUE(full[2].is_separator());
  EXPECT_EQ(full[3].id, "deadline:r1");
  EXPECT_EQ(full[3].text, "Overdue \u2014 REQ-1 — Ada");
  EXPECT_EQ(full[4].text, "At risk \u2014 REQ-2");
  EXPECT_EQ(full[5].text, "On track \u2014 REQ-3");
  EXPECT_TRUE(full[6].is_separator());
  EXPECT_EQ(full[7].id, "quit");
  // The parser refuses an unknown light, but light_text on its own falls back to the text for
  // "ok".
  EXPECT_EQ(light_text("anything"), "On track");
}

// An id resolves only if it has the prefix and the rest matches a stored request id: "deadline:r2"
// leaves "r2", which is in the list. A menu entry whose line has since gone therefore yields
// nullopt.
TEST(Glance, DeepLinksResolveOnlyForStoredLines) {
  const std::vector<NextDeadline> stored = {{"r1", "A", "", "ok"}, {"r2", "B", "", "warn"}};
  EXPECT_EQ(resolve_deadline_deep_link("deadline:r2", stored), "/requests/r2");
  EXPECT_EQ(resolve_deadline_deep_link("deadline:r3", stored), std::nullopt);
  EXPECT_EQ(resolve_deadline_deep_link("deadline:", stored), std::nullopt);
  EXPECT_EQ(resolve_deadline_deep_link("r1", stored), std::nullopt);
  EXPECT_EQ(resolve_deadline_deep_link("deadline:r1", {}), std::nullopt);
}

TEST(Glance, MenuChoices) {
  EXPECT_EQ(classify_menu_choice("open"), MenuChoice::kOpen);
  EXPECT_EQ(classify_menu_choice("glance"), MenuChoice::kGlance);
  EXPECT_EQ(classify_menu_choice("quit"), MenuChoice::kQuit);
  // Classification looks at the id alone, so kDeadline does not promise that the request exists;
  // resolve_deadline_deep_link decides that against the stored lines.
  EXPECT_EQ(classify_menu_choice("deadline:x"), MenuChoice::kDeadline);
  EXPECT_EQ(classify_menu_choice("deadline:"),
            MenuChoice::kNone);  // not longer than 8+1 characters
  EXPECT_EQ(classify_menu_choice("Quit"), MenuChoice::kNone);
}

}  // namespace
}  // namespace tavrimo::shell
