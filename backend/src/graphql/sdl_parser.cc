// Reads the type definitions of the schema file. The file is ours and trusted, but the parser
// is still strict so that a typo fails the build's tests rather than the server at run time.

#include "graphql/parser.h"
#include "graphql/parser_base.h"

namespace tavrimo::graphql {
namespace {

// Recursive-descent parser on top of ParserBase. token_ is the one token of lookahead: a Parse or
// Skip method starts on the first token of its construct and leaves token_ on the one after it, so
// the methods can be chained. The first error is passed up and no partial list comes out.
class SdlParser : public detail::ParserBase {
 public:
  explicit SdlParser(std::string_view source)
      : ParserBase(source, ParseLimits{16u * 1024u * 1024u, 10000000, 64}) {}

  // Start() has to succeed before token_ is read. Definitions are appended in source order;
  // repeated type names and references to undefined types are not noticed here.
  Result<std::vector<TypeDefinition>> Parse() {
    if (auto s = Start(); !s) return s.error();
    std::vector<TypeDefinition> types;
    while (token_.kind != TokenKind::kEnd) {
      if (token_.kind == TokenKind::kString) {  // description
        if (auto s = Advance(); !s) return s.error();
        continue;
      }
      if (PeekName("directive")) {
        if (auto s = SkipDirectiveDefinition(); !s) return s.error();
        continue;
      }
      // The roots named in a schema block do not reach the result: schema { query: Query } is
      // stepped over and adds nothing to types.
      if (PeekName("schema")) {
        if (auto s = SkipBlock(); !s) return s.error();
        continue;
      }
      auto type = ParseType();
      if (!type) return type.error();
      types.push_back(std::move(type).value());
    }
    return types;
  }

 private:
  // The keyword picks the kind. Anything else, such as interface, union or extend, is refused as
  // unexpected.
  Result<TypeDefinition> ParseType() {
    TypeDefinition type;
    if (PeekName("type")) {
      type.kind = TypeKind::kObject;
    } else if (PeekName("input")) {
      type.kind = TypeKind::kInputObject;
    } else if (PeekName("enum")) {
      type.kind = TypeKind::kEnum;
    } else if (PeekName("scalar")) {
      type.kind = TypeKind::kScalar;
    } else {
      return Unexpected();
    }
    if (auto s = Advance(); !s) return s.error();
    auto name = ExpectName();
    if (!name) return name.error();
    type.name = *name;
    auto directives = ParseDirectives(/*is_const=*/true);
    if (!directives) return directives.error();
    type.directives = std::move(directives).value();
    // The body is optional, so a type without braces comes back with no fields. A scalar returns
    // before a brace is looked for; a body after it is refused by the next ParseType call, which
    // finds no keyword there.
    if (type.kind == TypeKind::kScalar || !Peek("{")) return type;
    if (auto s = Advance(); !s) return s.error();
    while (!Peek("}")) {
      if (token_.kind == TokenKind::kEnd) return Unexpected();
      if (token_.kind == TokenKind::kString) {
        if (auto s = Advance(); !s) return s.error();
        continue;
      }
      // Enum values are bare names: enum Color { RED GREEN } gives RED and GREEN in that order. A
      // directive after a value is refused, since the next ExpectName meets the @.
      if (type.kind == TypeKind::kEnum) {
        auto value = ExpectName();
        if (!value) return value.error();
        type.enum_values.push_back(*value);
        continue;
      }
      auto field = ParseFieldDefinition(type.kind == TypeKind::kObject);
      if (!field) return field.error();
      type.fields.push_back(std::move(field).value());
    }
    if (auto s = Advance(); !s) return s.error();
    return type;
  }

  // with_arguments is true for fields of an object type and false for those of an input type. It
  // allows an argument list only in the first case and a default value only in the second.
  Result<FieldDefinition> ParseFieldDefinition(bool with_arguments) {
    FieldDefinition field;
    auto name = ExpectName();
    if (!name) return name.error();
    field.name = *name;
    if (with_arguments && Peek("(")) {
      if (auto s = Advance(); !s) return s.error();
      while (!Peek(")")) {
        if (token_.kind == TokenKind::kEnd) return Unexpected();
        auto argument = ParseInputValue();
        if (!argument) return argument.error();
        field.arguments.push_back(std::move(argument).value());
      }
      if (auto s = Advance(); !s) return s.error();
    }
    if (auto s = Expect(":"); !s) return s.error();
    auto type = ParseTypeRef();
    if (!type) return type.error();
    field.type = *type;
    // Read only to move past it: the default of an input field is checked for syntax and not
    // stored in the FieldDefinition.
    if (!with_arguments && Peek("=")) {
      if (auto s = Advance(); !s) return s.error();
      auto value = ParseValue(true);
      if (!value) return value.error();
    }
    auto directives = ParseDirectives(true);
    if (!directives) return directives.error();
    field.directives = std::move(directives).value();
    return field;
  }

  // Shared by field arguments and directive arguments. The default is kept, while directives on
  // the argument are parsed and dropped.
  Result<InputValueDefinition> ParseInputValue() {
    InputValueDefinition value;
    auto name = ExpectName();
    if (!name) return name.error();
    value.name = *name;
    if (auto s = Expect(":"); !s) return s.error();
    auto type = ParseTypeRef();
    if (!type) return type.error();
    value.type = *type;
    if (Peek("=")) {
      if (auto s = Advance(); !s) return s.error();
      auto def = ParseValue(true);
      if (!def) return def.error();
      value.default_value = std::move(def).value();
    }
    auto directives = ParseDirectives(true);
    if (!directives) return directives.error();
    return value;
  }

  // directive @name(args) [repeatable] on A | B
  Status SkipDirectiveDefinition() {
    if (auto s = Advance(); !s) return s;
    if (auto s = Expect("@"); !s) return s;
    if (auto name = ExpectName(); !name) return name.error();
    if (Peek("(")) {
      if (auto s = Advance(); !s) return s;
      while (!Peek(")")) {
        if (token_.kind == TokenKind::kEnd) return Unexpected();
        if (auto v = ParseInputValue(); !v) return v.error();
      }
      if (auto s = Advance(); !s) return s;
    }
    if (PeekName("repeatable")) {
      if (auto s = Advance(); !s) return s;
    }
    if (!PeekName("on")) return Unexpected();
    if (auto s = Advance(); !s) return s;
    if (Peek("|")) {
      if (auto s = Advance(); !s) return s;
    }
    if (auto location = ExpectName(); !location) return location.error();
    while (Peek("|")) {
      if (auto s = Advance(); !s) return s;
      if (auto location = ExpectName(); !location) return location.error();
    }
    return Status::Ok();
  }

  // Called on the keyword, not on the brace, and ends at the first closing brace, so the block
  // must not hold nested braces.
  Status SkipBlock() {
    while (!Peek("}")) {
      if (token_.kind == TokenKind::kEnd) return Unexpected();
      if (auto s = Advance(); !s) return s;
    }
    return Advance();
  }
};

}  // namespace

Result<std::vector<TypeDefinition>> ParseTypeDefinitions(std::string_view source) {
  return SdlParser(source).Parse();
}

}  // namespace tavrimo::graphql
