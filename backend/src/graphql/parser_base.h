/*
 * Keeps one current token over a Lexer, together with the token budget, nesting depth and error
 * position that the parsing rules share. Rules test token_ with Peek or PeekName and consume it
 * with Advance, Expect or ExpectName. A failure sets error_at_ before the error is returned.
 */
#pragma once
// Token cursor shared by the two parsers (internal to graphql/).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "graphql/lexer.h"
#include "graphql/parser.h"

namespace tavrimo::graphql::detail {

class ParserBase {
 public:
  ParserBase(std::string_view source, const ParseLimits& limits)
      : lexer_(source), limits_(limits) {}

 protected:
  /// Reads the first token; must be called before anything else.
  Status Start() { return Advance(); }

  Status Advance() {
    // The end token counts too: a limit of 3 admits two real tokens and the end.
    if (++token_count_ > limits_.max_tokens) {
      return Fail("document has too many tokens");
    }
    auto next = lexer_.Next();
    if (!next) {
      // token_ still holds the previous token here, so the position has to come from the lexer.
      error_at_ = lexer_.Position();
      return next.error();
    }
    token_ = std::move(next).value();
    return Status::Ok();
  }

  bool Peek(std::string_view punct) const {
    // The kind is compared as well, so a string containing "{" is not taken for a brace.
    return token_.kind == TokenKind::kPunct && token_.text == punct;
  }
  bool PeekName(std::string_view name) const {
    return token_.kind == TokenKind::kName && token_.text == name;
  }

  Status Expect(std::string_view punct) {
    if (!Peek(punct)) return Unexpected();
    return Advance();
  }

  Result<std::string> ExpectName() {
    if (token_.kind != TokenKind::kName) return Unexpected();
    // Copied first, because Advance() replaces token_.
    std::string name = token_.text;
    if (auto s = Advance(); !s) return s.error();
    return name;
  }

  Error Unexpected() { return Fail("offending token '" + token_.text + "'"); }

  Error Fail(const std::string& what) {
    error_at_ = token_.location;
    return SyntaxError(what, token_.location);
  }

  /// Guards recursion; pair every successful Enter() with Leave().
  Status Enter() {
    if (++depth_ > limits_.max_depth) return Fail("document is nested too deeply");
    return Status::Ok();
  }
  void Leave() { --depth_; }

  Result<TypeRef> ParseTypeRef();
  Result<Value> ParseValue(bool is_const);
  Result<std::vector<Argument>> ParseArguments(bool is_const);
  Result<std::vector<Directive>> ParseDirectives(bool is_const);

  Lexer lexer_;
  ParseLimits limits_;
  Token token_;
  std::size_t token_count_ = 0;
  int depth_ = 0;
  std::optional<Location> error_at_;
};

}  // namespace tavrimo::graphql::detail
