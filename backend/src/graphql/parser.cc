/*
 * Recursive-descent parsing of executable documents, plus the rules for types, values, arguments
 * and directives that ParserBase offers to its subclasses. ParseDocument checks size and encoding,
 * then DocumentParser loads the first token and reads definitions until the end token. Each rule
 * starts with token_ on the first token of its construct and, on success, leaves it on the first
 * token after, so rules chain without backtracking. An error is returned at once through every
 * caller, and the parser is not used for further parsing after that.
 */
#include "graphql/parser.h"

#include "core/json_text.h"
#include "graphql/parser_base.h"

namespace tavrimo::graphql {
namespace detail {

// Reads a name or a list of names. A name must follow "[", so a nested list such as [[Int]] is
// refused at the second bracket. For [Int!]! the inner mark sets item_non_null and the outer one
// non_null.
Result<TypeRef> ParserBase::ParseTypeRef() {
  TypeRef type;
  if (Peek("[")) {
    if (auto s = Advance(); !s) return s.error();
    auto name = ExpectName();
    if (!name) return name.error();
    type.name = *name;
    type.list = true;
    if (Peek("!")) {
      type.item_non_null = true;
      if (auto s = Advance(); !s) return s.error();
    }
    if (auto s = Expect("]"); !s) return s.error();
  } else {
    auto name = ExpectName();
    if (!name) return name.error();
    type.name = *name;
  }
  if (Peek("!")) {
    type.non_null = true;
    if (auto s = Advance(); !s) return s.error();
  }
  return type;
}

// Numbers stay as source text and are not converted. With is_const set, a "$" matches neither
// punctuator branch and ends in Unexpected(), which keeps variables out of constant positions at
// every nesting level, because the flag is passed down.
Result<Value> ParserBase::ParseValue(bool is_const) {
  Value value;
  value.location = token_.location;
  switch (token_.kind) {
    case TokenKind::kInt:
      value.kind = Value::Kind::kInt;
      value.text = token_.text;
      break;
    case TokenKind::kFloat:
      value.kind = Value::Kind::kFloat;
      value.text = token_.text;
      break;
    case TokenKind::kString:
      value.kind = Value::Kind::kString;
      value.text = token_.text;
      break;
    case TokenKind::kName:
      // The lexer has no kinds for true, false and null; they arrive as names and are told apart
      // here. Any other bare name is an enum value, whose existence is not checked at this point.
      if (token_.text == "true" || token_.text == "false") {
        value.kind = Value::Kind::kBoolean;
        value.boolean = token_.text == "true";
      } else if (token_.text == "null") {
        value.kind = Value::Kind::kNull;
      } else {
        value.kind = Value::Kind::kEnum;
        value.text = token_.text;
      }
      break;
    case TokenKind::kPunct:
      if (Peek("$") && !is_const) {
        if (auto s = Advance(); !s) return s.error();
        auto name = ExpectName();
        if (!name) return name.error();
        value.kind = Value::Kind::kVariable;
        value.text = *name;
        // Returns directly because ExpectName has already moved past the name; the shared
        // Advance() at the end would swallow the next token.
        return value;
      }
      if (Peek("[") || Peek("{")) {
        const bool is_list = Peek("[");
        // Lists and objects share depth_ with selection sets, so a list argument inside three
        // nested selection sets is at depth four. The check comes before the recursion it limits.
        if (auto s = Enter(); !s) return s.error();
        if (auto s = Advance(); !s) return s.error();
        value.kind = is_list ? Value::Kind::kList : Value::Kind::kObject;
        // An empty list or object is valid: the loop does not run and only the closing bracket is
        // consumed. No separators are expected, because the lexer drops commas.
        while (!Peek(is_list ? "]" : "}")) {
          if (token_.kind == TokenKind::kEnd) return Unexpected();
          if (is_list) {
            auto item = ParseValue(is_const);
            if (!item) return item.error();
            value.items.push_back(std::move(item).value());
          } else {
            auto name = ExpectName();
            if (!name) return name.error();
            if (auto s = Expect(":"); !s) return s.error();
            auto item = ParseValue(is_const);
            if (!item) return item.error();
            // Fields keep their source order, and a repeated name is stored again, not rejected.
            value.fields.push_back(ObjectField{std::move(name).value(), std::move(item).value()});
          }
        }
        // Only the successful path lowers the depth; after an error the parse ends and depth_ is
        // not needed again.
        Leave();
        if (auto s = Advance(); !s) return s.error();
        return value;
      }
      return Unexpected();
    case TokenKind::kEnd:
      return Unexpected();
  }
  if (auto s = Advance(); !s) return s.error();
  return value;
}

Result<std::vector<Argument>> ParserBase::ParseArguments(bool is_const) {
  std::vector<Argument> arguments;
  // Arguments are optional: without "(" nothing is consumed and the list is empty. Callers can
  // therefore call this unconditionally.
  if (!Peek("(")) return arguments;
  if (auto s = Advance(); !s) return s.error();
  while (!Peek(")")) {
    Argument argument;
    argument.location = token_.location;
    auto name = ExpectName();
    if (!name) return name.error();
    argument.name = *name;
    if (auto s = Expect(":"); !s) return s.error();
    auto value = ParseValue(is_const);
    if (!value) return value.error();
    argument.value = std::move(value).value();
    arguments.push_back(std::move(argument));
  }
  // The loop ended on ")", so an empty pair of parentheses is reported at the closing one.
  if (arguments.empty()) return Unexpected();
  if (auto s = Advance(); !s) return s.error();
  return arguments;
}

// Reads zero or more directives. Their order and any repeats are kept, and is_const decides
// whether their arguments may use variables.
Result<std::vector<Directive>> ParserBase::ParseDirectives(bool is_const) {
  std::vector<Directive> directives;
  while (Peek("@")) {
    Directive directive;
    directive.location = token_.location;
    if (auto s = Advance(); !s) return s.error();
    auto name = ExpectName();
    if (!name) return name.error();
    directive.name = *name;
    auto arguments = ParseArguments(is_const);
    if (!arguments) return arguments.error();
    directive.arguments = std::move(arguments).value();
    directives.push_back(std::move(directive));
  }
  return directives;
}

}  // namespace detail

namespace {

// Meant for a single Parse() call per object, since the token count, the depth and the lexer
// position are not reset.
class DocumentParser : public detail::ParserBase {
 public:
  using ParserBase::ParserBase;

  Result<Document> Parse() {
    if (auto s = Start(); !s) return s.error();
    Document document;
    while (token_.kind != TokenKind::kEnd) {
      // Fragments and operations may come in any order, so a spread can name a fragment defined
      // later; names are not resolved here.
      if (PeekName("fragment")) {
        auto fragment = ParseFragmentDefinition();
        if (!fragment) return fragment.error();
        document.fragments.push_back(std::move(fragment).value());
        continue;
      }
      auto operation = ParseOperation();
      if (!operation) return operation.error();
      document.operations.push_back(std::move(operation).value());
    }
    // An empty document, or one made only of fragments, fails here with the position of the end
    // token.
    if (document.operations.empty()) return Fail("document has no operation");
    return document;
  }

  std::optional<Location> error_at() const { return error_at_; }

 private:
  Result<Operation> ParseOperation() {
    Operation operation;
    operation.location = token_.location;
    // The short form has no keyword, name, variables or directives. kind keeps its default, and
    // the brace is left for ParseSelectionSet to consume.
    if (Peek("{")) {
      operation.shorthand = true;
      auto selections = ParseSelectionSet();
      if (!selections) return selections.error();
      operation.selections = std::move(selections).value();
      return operation;
    }
    if (PeekName("query")) {
      operation.kind = OperationKind::kQuery;
    } else if (PeekName("mutation")) {
      operation.kind = OperationKind::kMutation;
    } else if (PeekName("subscription")) {
      operation.kind = OperationKind::kSubscription;
    } else {
      return Unexpected();
    }
    if (auto s = Advance(); !s) return s.error();
    // The name is optional. Any name token fits, keywords included, because the operation kind has
    // already been consumed.
    if (token_.kind == TokenKind::kName) {
      operation.name = token_.text;
      if (auto s = Advance(); !s) return s.error();
    }
    if (Peek("(")) {
      if (auto s = Advance(); !s) return s.error();
      // Input that ends early cannot keep this loop running: the end token fails Expect("$").
      while (!Peek(")")) {
        VariableDefinition variable;
        variable.location = token_.location;
        if (auto s = Expect("$"); !s) return s.error();
        auto name = ExpectName();
        if (!name) return name.error();
        variable.name = *name;
        if (auto s = Expect(":"); !s) return s.error();
        auto type = ParseTypeRef();
        if (!type) return type.error();
        variable.type = *type;
        if (Peek("=")) {
          if (auto s = Advance(); !s) return s.error();
          // Parsed as a constant, so a default such as $a: Int = $b is refused.
          auto value = ParseValue(/*is_const=*/true);
          if (!value) return value.error();
          variable.default_value = std::move(value).value();
        }
        auto directives = ParseDirectives(/*is_const=*/true);
        if (!directives) return directives.error();
        variable.directives = std::move(directives).value();
        operation.variables.push_back(std::move(variable));
      }
      if (operation.variables.empty()) return Unexpected();
      if (auto s = Advance(); !s) return s.error();
    }
    auto directives = ParseDirectives(false);
    if (!directives) return directives.error();
    operation.directives = std::move(directives).value();
    auto selections = ParseSelectionSet();
    if (!selections) return selections.error();
    operation.selections = std::move(selections).value();
    return operation;
  }

  // fragment Name on Type @directives { … }
  Result<FragmentDefinition> ParseFragmentDefinition() {
    FragmentDefinition fragment;
    fragment.location = token_.location;
    if (auto s = Advance(); !s) return s.error();
    // A fragment called "on" could never be spread, because ParseFragmentSelection reads "on"
    // after the dots as the start of a type condition.
    if (PeekName("on")) return Unexpected();
    auto name = ExpectName();
    if (!name) return name.error();
    fragment.name = *name;
    if (!PeekName("on")) return Unexpected();
    if (auto s = Advance(); !s) return s.error();
    auto type = ExpectName();
    if (!type) return type.error();
    fragment.type_condition = *type;
    auto directives = ParseDirectives(false);
    if (!directives) return directives.error();
    fragment.directives = std::move(directives).value();
    auto selections = ParseSelectionSet();
    if (!selections) return selections.error();
    fragment.selections = std::move(selections).value();
    return fragment;
  }

  // `...Name @directives` or `... [on Type] @directives { … }`
  Result<Field> ParseFragmentSelection() {
    Field selection;
    selection.location = token_.location;
    if (auto s = Advance(); !s) return s.error();
    // One token decides the form: a name other than "on" is a spread, while "on", a directive or a
    // brace begins an inline fragment.
    if (token_.kind == TokenKind::kName && token_.text != "on") {
      selection.kind = SelectionKind::kFragmentSpread;
      selection.name = token_.text;
      if (auto s = Advance(); !s) return s.error();
      auto directives = ParseDirectives(false);
      if (!directives) return directives.error();
      selection.directives = std::move(directives).value();
      return selection;
    }
    selection.kind = SelectionKind::kInlineFragment;
    // The type condition is optional; in ... @include(if: $x) { id } it is left unset.
    if (PeekName("on")) {
      if (auto s = Advance(); !s) return s.error();
      auto type = ExpectName();
      if (!type) return type.error();
      selection.type_condition = *type;
    }
    auto directives = ParseDirectives(false);
    if (!directives) return directives.error();
    selection.directives = std::move(directives).value();
    auto selections = ParseSelectionSet();
    if (!selections) return selections.error();
    selection.selections = std::move(selections).value();
    return selection;
  }

  // Recurses through fields and inline fragments, with Enter() bounding the stack. With the
  // default max_depth of 40, the 41st open level is refused.
  Result<std::vector<Field>> ParseSelectionSet() {
    if (auto s = Expect("{"); !s) return s.error();
    if (auto s = Enter(); !s) return s.error();
    std::vector<Field> fields;
    while (!Peek("}")) {
      if (Peek("...")) {
        auto fragment = ParseFragmentSelection();
        if (!fragment) return fragment.error();
        fields.push_back(std::move(fragment).value());
        continue;
      }
      Field field;
      field.location = token_.location;
      auto name = ExpectName();
      if (!name) return name.error();
      // Whether the first name is an alias shows only at the colon: in a: b the alias is a and the
      // field is b, while a plain b sets just the name.
      if (Peek(":")) {
        if (auto s = Advance(); !s) return s.error();
        field.alias = *name;
        auto real = ExpectName();
        if (!real) return real.error();
        field.name = *real;
      } else {
        field.name = *name;
      }
      auto arguments = ParseArguments(false);
      if (!arguments) return arguments.error();
      field.arguments = std::move(arguments).value();
      auto directives = ParseDirectives(false);
      if (!directives) return directives.error();
      field.directives = std::move(directives).value();
      // A field without braces keeps an empty selection list; whether its type needs one is not
      // decided in the parser.
      if (Peek("{")) {
        auto selections = ParseSelectionSet();
        if (!selections) return selections.error();
        field.selections = std::move(selections).value();
      }
      fields.push_back(std::move(field));
    }
    // Empty braces are refused here, unlike an empty object value.
    if (fields.empty()) return Unexpected();
    Leave();
    if (auto s = Advance(); !s) return s.error();
    return fields;
  }
};

}  // namespace

Result<Document> ParseDocument(std::string_view source, const ParseLimits& limits,
                               Location* error_at) {
  // The size test comes first, so the UTF-8 scan runs on bounded input only. Both of these
  // refusals leave error_at untouched.
  if (source.size() > limits.max_bytes) {
    return Error::InvalidArgument("Invalid Syntax : document is too large");
  }
  if (!IsValidUtf8(source))
    return Error::InvalidArgument("Invalid Syntax : the document is not valid UTF-8");
  DocumentParser parser(source, limits);
  auto document = parser.Parse();
  // Written only on failure, so after a success the caller's location keeps its earlier value.
  if (!document && error_at != nullptr && parser.error_at()) *error_at = *parser.error_at();
  return document;
}

}  // namespace tavrimo::graphql
