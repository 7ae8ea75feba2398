/*
 * Reads a subscription's text in one forward pass and later cuts delivered items down to what was
 * selected. ParseSubscriptionDocument() drives a Cursor through the header, root field, selection
 * and closing brace, and the first mismatch ends it with a message. Arguments, directives and
 * nested selections are stepped over without being interpreted, so the result holds names and
 * response keys. ApplySelection() takes those fields and one item, and keeps no state between
 * calls.
 */
#include "realtime/subscription_document.h"

#include <cctype>

namespace tavrimo::realtime {
namespace {

/// Walks the document text, skipping GraphQL's ignored tokens (white space, commas, comments).
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  void SkipIgnored() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '\xEF' && text_.substr(pos_, 3) == "\xEF\xBB\xBF") {
        pos_ += 3;  // byte-order mark
      } else {
        break;
      }
    }
  }

  bool AtEnd() {
    SkipIgnored();
    return pos_ >= text_.size();
  }

  // The end of the text reads as '\0', so comparisons with a punctuator simply fail there.
  char Peek() {
    SkipIgnored();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }

  // Skips ignored tokens first; on a mismatch the character stays unread, so callers can try one
  // alternative after another.
  bool Consume(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  bool ConsumeSpread() {
    SkipIgnored();
    if (text_.substr(pos_, 3) != "...") return false;
    pos_ += 3;
    return true;
  }

  /// A GraphQL name, or empty when none starts here.
  std::string Name() {
    SkipIgnored();
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[pos_]);
      const bool ok = std::isalpha(c) || c == '_' || (pos_ > start && std::isdigit(c));
      if (!ok) break;
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  /// Skips a balanced (...) or {...} group starting at the current character, minding strings.
  bool SkipGroup(char open, char close) {
    // Counts the one bracket kind it was given; other kinds pass as plain text. For (a: "x)") the
    // quoted ')' is skipped, so depth returns to 0 at the last one.
    if (!Consume(open)) return false;
    int depth = 1;
    while (pos_ < text_.size() && depth > 0) {
      const char c = text_[pos_++];
      if (c == '"') {
        while (pos_ < text_.size() && text_[pos_] != '"') {
          // A backslash takes the next character with it, so an escaped quote does not end the
          // string. An unterminated string may push pos_ past the text; depth is then still above
          // 0, and the false result stops the callers before they read again.
          if (text_[pos_] == '\\') ++pos_;
          ++pos_;
        }
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == open) {
        ++depth;
      } else if (c == close) {
        --depth;
      }
    }
    return depth == 0;
  }

  /// Skips directives such as @aws_subscribe(...).
  bool SkipDirectives() {
    while (Consume('@')) {
      if (Name().empty()) return false;
      if (Peek() == '(' && !SkipGroup('(', ')')) return false;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

Error Invalid(std::string message) {
  return Error::InvalidArgument("Validation error: " + std::move(message));
}

/// Reads "alias: name" or "name", then arguments and directives.
bool ReadField(Cursor& cursor, SelectedField& field) {
  auto first = cursor.Name();
  if (first.empty()) return false;
  if (cursor.Consume(':')) {
    field.response_key = std::move(first);
    field.name = cursor.Name();
    if (field.name.empty()) return false;
  } else {
    // Copied before the move: both members get the same text when there is no alias.
    field.name = first;
    field.response_key = std::move(first);
  }
  if (cursor.Peek() == '(' && !cursor.SkipGroup('(', ')')) return false;
  return cursor.SkipDirectives();
}

}  // namespace

Result<SubscriptionDocument> ParseSubscriptionDocument(std::string_view text) {
  Cursor cursor(text);
  if (cursor.Peek() != '{') {
    const auto keyword = cursor.Name();
    if (keyword != "subscription") {
      return Invalid("only subscription operations are supported on this connection");
    }
    // The operation name is optional and discarded. If something else stands here, Name() consumes
    // nothing and the '{' check below refuses it.
    if (cursor.Peek() != '(' && cursor.Peek() != '{' && cursor.Peek() != '@') cursor.Name();
    if (cursor.Peek() == '(' && !cursor.SkipGroup('(', ')')) return Invalid("unbalanced '('");
    if (!cursor.SkipDirectives()) return Invalid("malformed directive");
  }
  if (!cursor.Consume('{')) return Invalid("expected '{'");

  SubscriptionDocument document;
  SelectedField root;
  if (!ReadField(cursor, root)) return Invalid("expected a subscription field");
  document.root_field = root.name;
  document.root_response_key = root.response_key;
  if (!cursor.Consume('{')) return Invalid("the subscription field needs a selection set");
  while (!cursor.Consume('}')) {
    // Checked before ReadField() so that a missing '}' gets its own message.
    if (cursor.AtEnd()) return Invalid("unterminated selection set");
    if (cursor.ConsumeSpread()) return Invalid("fragments are not supported in subscriptions");
    SelectedField field;
    if (!ReadField(cursor, field)) return Invalid("expected a field name");
    if (cursor.Peek() == '{' && !cursor.SkipGroup('{', '}')) return Invalid("unbalanced '{'");
    document.fields.push_back(std::move(field));
  }
  if (document.fields.empty()) return Invalid("empty selection set");
  // A second root field would stand here in place of the brace.
  if (!cursor.Consume('}')) {
    return Invalid("a subscription operation must have exactly one root field");
  }
  if (!cursor.AtEnd()) return Invalid("only one operation may be sent per subscription");
  return document;
}

nlohmann::json ApplySelection(const std::vector<SelectedField>& fields, const nlohmann::json& item,
                              std::string_view type_name) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& field : fields) {
    // __typename is answered before the item is looked at, so an item member of that name is not
    // used. If two fields share a response key, the later one overwrites the earlier.
    if (field.name == "__typename") {
      out[field.response_key] = type_name;
    } else if (item.is_object() && item.contains(field.name)) {
      out[field.response_key] = item.at(field.name);
    } else {
      out[field.response_key] = nullptr;
    }
  }
  return out;
}

}  // namespace tavrimo::realtime
