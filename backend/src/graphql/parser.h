#pragma once
// Parsers for executable documents (client requests) and for the schema file's type
// definitions. Both are bounded: a document too long, too deep or with too many tokens is
// refused with an error instead of exhausting the stack or memory.

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "graphql/ast.h"

namespace tavrimo::graphql {

struct ParseLimits {
  std::size_t max_bytes = 512 * 1024;
  std::size_t max_tokens = 100000;
  int max_depth = 40;  // nesting of selections, lists and input objects together
};

/// Parses an executable document: operations and fragment definitions. On error, the
/// message reads like AppSync's ("Invalid Syntax : …") and `error_at` (when given) receives
/// the position.
Result<Document> ParseDocument(std::string_view source, const ParseLimits& limits = {},
                               Location* error_at = nullptr);

/// Parses the type definitions of a schema file (`type`, `input`, `enum`, `scalar`; `directive`
/// and `schema` definitions are read and ignored).
Result<std::vector<TypeDefinition>> ParseTypeDefinitions(std::string_view source);

}  // namespace tavrimo::graphql
