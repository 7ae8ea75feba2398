#pragma once
// GraphQL lexer: names, numbers, strings (with escapes and block strings), punctuators.
// Whitespace, commas, comments and a byte-order mark are insignificant.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "graphql/ast.h"

namespace tavrimo::graphql {

enum class TokenKind { kEnd, kPunct, kName, kInt, kFloat, kString };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // punctuator ("...", "!", "{" …), name, number text, decoded string
  Location location;
};

class Lexer {
 public:
  explicit Lexer(std::string_view source) : source_(source) {}
  /// The next token, or an error naming the position of bad input.
  Result<Token> Next();
  /// Where the lexer stopped (the position of a lexical error).
  Location Position() const { return Here(); }

 private:
  void SkipIgnored();
  Result<Token> ReadNumber(Location at);
  Result<Token> ReadString(Location at);
  Result<Token> ReadBlockString(Location at);
  /// Four hex digits of a \u escape; nullopt when they are not.
  std::optional<std::uint32_t> ReadHex4();
  Location Here() const { return {line_, static_cast<int>(pos_ - line_start_) + 1}; }
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : '\0';
  }

  std::string_view source_;
  std::size_t pos_ = 0;
  std::size_t line_start_ = 0;
  int line_ = 1;
};

/// "Syntax Error: <what> at <line>:<column>"-style message used by the parser and lexer.
Error SyntaxError(const std::string& what, Location at);

}  // namespace tavrimo::graphql
