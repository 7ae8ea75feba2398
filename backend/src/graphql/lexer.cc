/*
 * Splits GraphQL source into tokens, one for each Next() call. Next() skips ignorable text, notes
 * where the token begins and chooses a reader by its first character; the reader leaves pos_ just
 * past the token. Errors quote the token's start, while pos_ stays where scanning stopped, which
 * is what Position() reports. pos_, line_ and line_start_ have to move together, since a column is
 * the byte distance from line_start_ plus one.
 */
#include "graphql/lexer.h"

#include <cstdint>

#include "core/json_text.h"

namespace tavrimo::graphql {
namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// The -1 also covers the '\0' that Peek() gives past the end, so ReadHex4 stops on truncated
// input.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Writes the type back in GraphQL notation: a list of String with both flags set becomes
// [String!]!.
std::string TypeRef::ToString() const {
  std::string base = name;
  if (list) base = "[" + name + (item_non_null ? "!" : "") + "]";
  return non_null ? base + "!" : base;
}

Error SyntaxError(const std::string& what, Location at) {
  return Error::InvalidArgument("Invalid Syntax : " + what + " at line " + std::to_string(at.line) +
                                " column " + std::to_string(at.column));
}

void Lexer::SkipIgnored() {
  while (pos_ < source_.size()) {
    const char c = source_[pos_];
    if (c == '\n') {
      ++pos_;
      ++line_;
      line_start_ = pos_;
    } else if (c == '\r') {
      ++pos_;
      // A CR LF pair is one line break; without this step the LF would be counted as a second
      // line.
      if (Peek() == '\n') ++pos_;
      ++line_;
      line_start_ = pos_;
    } else if (c == ' ' || c == '\t' || c == ',') {
      ++pos_;
    } else if (c == '#') {
      while (pos_ < source_.size() && source_[pos_] != '\n' && source_[pos_] != '\r') ++pos_;
    } else if (source_.substr(pos_).starts_with("\xEF\xBB\xBF")) {
      pos_ += 3;
    } else {
      return;
    }
  }
}

Result<Token> Lexer::Next() {
  SkipIgnored();
  const Location at = Here();
  // pos_ does not move here, so further calls keep returning the end token.
  if (pos_ >= source_.size()) return Token{TokenKind::kEnd, "<EOF>", at};
  const char c = source_[pos_];
  if (c == '.') {
    if (Peek(1) == '.' && Peek(2) == '.') {
      pos_ += 3;
      return Token{TokenKind::kPunct, "...", at};
    }
    return SyntaxError("offending token '.'", at);
  }
  static constexpr std::string_view kPunctuators = "!$&()::=@[]{|}";
  if (kPunctuators.find(c) != std::string_view::npos) {
    ++pos_;
    return Token{TokenKind::kPunct, std::string(1, c), at};
  }
  if (IsNameStart(c)) {
    const std::size_t start = pos_;
    while (pos_ < source_.size() && IsNameChar(source_[pos_])) ++pos_;
    return Token{TokenKind::kName, std::string(source_.substr(start, pos_ - start)), at};
  }
  if (c == '-' || IsDigit(c)) return ReadNumber(at);
  if (c == '"') {
    // Two quotes not followed by a third are an empty ordinary string, hence the look at both
    // following characters.
    if (Peek(1) == '"' && Peek(2) == '"') return ReadBlockString(at);
    return ReadString(at);
  }
  // char may be signed, so the byte is converted before the range test. Only printable ASCII is
  // quoted in the message; a lone byte of a multi-byte character would make the message invalid
  // UTF-8.
  const auto byte = static_cast<unsigned char>(c);
  return SyntaxError(byte >= 0x20 && byte < 0x7F ? "offending token '" + std::string(1, c) + "'"
                                                 : "unexpected character",
                     at);
}

// Checks the form only and keeps the source text, so the range of the value is not tested here. 12
// is an Int, while 1.5 and 2e3 are Floats because a fraction or an exponent sets is_float.
Result<Token> Lexer::ReadNumber(Location at) {
  const std::size_t start = pos_;
  bool is_float = false;
  if (Peek() == '-') ++pos_;
  if (Peek() == '0') {
    ++pos_;
    if (IsDigit(Peek())) return SyntaxError("invalid number, unexpected digit after 0", at);
  } else if (IsDigit(Peek())) {
    while (IsDigit(Peek())) ++pos_;
  } else {
    return SyntaxError("invalid number", at);
  }
  if (Peek() == '.') {
    is_float = true;
    ++pos_;
    if (!IsDigit(Peek())) return SyntaxError("invalid number, expected digit after '.'", at);
    while (IsDigit(Peek())) ++pos_;
  }
  if (Peek() == 'e' || Peek() == 'E') {
    is_float = true;
    ++pos_;
    if (Peek() == '+' || Peek() == '-') ++pos_;
    if (!IsDigit(Peek())) return SyntaxError("invalid number, expected digit in exponent", at);
    while (IsDigit(Peek())) ++pos_;
  }
  // Refuses 12abc and 1.2.3 as a whole; otherwise the rest would be read as a separate token.
  if (IsNameStart(Peek()) || Peek() == '.') return SyntaxError("invalid number", at);
  return Token{is_float ? TokenKind::kFloat : TokenKind::kInt,
               std::string(source_.substr(start, pos_ - start)), at};
}

Result<Token> Lexer::ReadString(Location at) {
  ++pos_;  // opening quote
  std::string out;
  while (true) {
    // Checked before each character, so a plain string cannot run over a line end and needs no
    // line counting.
    if (pos_ >= source_.size() || Peek() == '\n' || Peek() == '\r') {
      return SyntaxError("unterminated string", at);
    }
    const char c = source_[pos_++];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    // If the source ends after the backslash, Peek() gives '\0' and the default case reports the
    // error.
    const char e = Peek();
    ++pos_;
    switch (e) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto cp = ReadHex4();
        if (!cp) return SyntaxError("invalid unicode escape", at);
        // A character past U+FFFF is written as a surrogate pair; half a pair is no character
        // and would make the text invalid UTF-8.
        if (*cp >= 0xDC00 && *cp <= 0xDFFF)
          return SyntaxError("invalid unicode escape: unpaired surrogate", at);
        if (*cp >= 0xD800 && *cp <= 0xDBFF) {
          if (!source_.substr(pos_).starts_with("\\u")) {
            return SyntaxError("invalid unicode escape: unpaired surrogate", at);
          }
          pos_ += 2;
          auto low = ReadHex4();
          if (!low || *low < 0xDC00 || *low > 0xDFFF) {
            return SyntaxError("invalid unicode escape: unpaired surrogate", at);
          }
          *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
        }
        AppendUtf8(out, *cp);
        break;
      }
      default:
        return SyntaxError("invalid escape sequence", at);
    }
  }
  return Token{TokenKind::kString, std::move(out), at};
}

std::optional<std::uint32_t> Lexer::ReadHex4() {
  std::uint32_t cp = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = HexValue(Peek());
    if (h < 0) return std::nullopt;
    cp = cp * 16 + static_cast<std::uint32_t>(h);
    ++pos_;
  }
  return cp;
}

Result<Token> Lexer::ReadBlockString(Location at) {
  pos_ += 3;
  std::string raw;
  while (true) {
    if (pos_ >= source_.size()) return SyntaxError("unterminated block string", at);
    if (source_.substr(pos_).starts_with("\"\"\"")) {
      pos_ += 3;
      break;
    }
    // This is the one escape a block string decodes. It must be consumed whole: if only the
    // backslash were copied, the three quotes after it would end the string.
    if (source_.substr(pos_).starts_with("\\\"\"\"")) {
      raw += "\"\"\"";
      pos_ += 4;
      continue;
    }
    const char c = source_[pos_++];
    if (c == '\n') {
      // Keeps positions right for the tokens that follow a multi-line string.
      ++line_;
      line_start_ = pos_;
    }
    raw += c;
  }
  // Descriptions are the only block strings we meet; their exact indentation does not matter.
  return Token{TokenKind::kString, std::move(raw), at};
}

}  // namespace tavrimo::graphql
