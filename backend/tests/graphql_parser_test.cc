/*
 * Runs ParseDocument over hand-written and generated GraphQL text and checks both answers it can
 * give, a tree or an error with a message. A parameterised table covers single grammar rules, with
 * one short document to a rule. Separate tests then look inside the returned tree, at the error
 * position and at the limits on depth, bytes and tokens. The last test edits real documents at
 * random and asks only that the parser answers in one of those two ways.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphql/parser.h"

namespace tavrimo::graphql {
namespace {

// One row of the table. Accepted rows leave error_part empty because it is read only for refused
// documents.
struct ParseCase {
  // Becomes the suffix of the generated test's name, so it must be unique within the table and
  // hold only letters, digits and underscores.
  const char* name;
  const char* document;
  bool ok;
  const char* error_part;  // expected in the message when !ok
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

// The verdict is compared first and the message second, so a wrong verdict is reported with the
// parser's own words and a right one must also be right for the expected reason.
TEST_P(ParseTable, AcceptsOrRefuses) {
  const auto& c = GetParam();
  Location at;
  auto document = ParseDocument(c.document, {}, &at);
  EXPECT_EQ(document.ok(), c.ok) << (document.ok() ? "parsed" : document.error().message);
  // Both checks are needed: error() may be read only when parsing failed, and a row expected to
  // fail that parsed has already been reported above.
  if (!c.ok && !document.ok()) {
    EXPECT_NE(document.error().message.find(c.error_part), std::string::npos)
        << document.error().message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ParseTable,
    ::testing::Values(
        ParseCase{"list_as_sent",
                  "query ($filter: ModelRequestFilterInput, $limit: Int, $nextToken: String) {\n"
                  "  listRequests(filter: $filter, limit: $limit, nextToken: $nextToken) {\n"
                  "    items { id displayId }\n    nextToken\n    __typename\n  }\n}",
                  true, ""},
        ParseCase{"compact_commas", "query($id: ID!) { getRequest(id: $id) { id } }", true, ""},
        ParseCase{"scalar_mutation", "mutation ($year: String!) { allocateDisplayId(year: $year) }",
                  true, ""},
        ParseCase{"comments_and_crlf", "# hello\r\nquery {\r\n  a # trailing\r\n}", true, ""},
        ParseCase{"literals",
                  "{ a(s: \"x\\u00e9\\n\", i: -3, f: 1.5e3, b: true, n: null, e: ASC, l: [1 2], o: "
                  "{k: \"v\"}) }",
                  true, ""},
        ParseCase{"block_string", "{ a(s: \"\"\"multi\nline\"\"\") }", true, ""},
        ParseCase{"alias", "{ first: getRequest(id: \"1\") { id } }", true, ""},
        ParseCase{"empty", "", false, "no operation"},
        ParseCase{"unclosed_brace", "query { a { b }", false, "<EOF>"},
        ParseCase{"fragment_spread", "{ a { ...F @skip(if: $x) } } fragment F on T { b }", true,
                  ""},
        ParseCase{"inline_fragments", "{ a { ... on T { b } ... @include(if: true) { c } } }", true,
                  ""},
        ParseCase{"directives_everywhere",
                  "query Q($a: Int = 1 @d) @d { a @d } fragment F on T @d { b }", true, ""},
        ParseCase{"fragment_without_operation", "fragment F on T { a }", false, "no operation"},
        ParseCase{"fragment_named_on", "{ a } fragment on on T { a }", false, "offending token"},
        ParseCase{"fragment_without_type", "{ a } fragment F { a }", false, "offending token"},
        ParseCase{"spread_without_name", "{ a { ... } }", false, "offending token"},
        ParseCase{"unterminated_string", "{ a(s: \"abc) }", false, "unterminated string"},
        ParseCase{"bad_escape", "{ a(s: \"\\q\") }", false, "escape"},
        ParseCase{"leading_zero", "{ a(i: 01) }", false, "invalid number"},
        ParseCase{"empty_args", "{ a() }", false, "offending token"},
        ParseCase{"empty_selection", "{ }", false, "offending token"},
        ParseCase{"variable_in_default", "query($a: Int = $b) { x }", false, "offending token"},
        ParseCase{"nested_list_type", "query($a: [[Int]]) { x }", false, "offending token"},
        ParseCase{"stray_character", "{ a ^ }", false, "offending token"},
        ParseCase{"control_byte", "{ a \x01 }", false, "unexpected character"},
        ParseCase{"surrogate_pair", "{ a(s: \"\\uD83D\\uDE00\") }", true, ""},
        ParseCase{"lone_high_surrogate", "{ a(s: \"\\uD800\") }", false, "unpaired surrogate"},
        ParseCase{"high_then_plain", "{ a(s: \"\\uD800\\u0041\") }", false, "unpaired surrogate"},
        ParseCase{"lone_low_surrogate", "{ a(s: \"\\uDC00\") }", false, "unpaired surrogate"},
        ParseCase{"invalid_utf8", "{ a(s: \"\xED\xA0\x80\") }", false, "UTF-8"}),
    [](const ::testing::TestParamInfo<ParseCase>& param_info) {
      // Without this generator gtest would number the rows, and a failure would not say which
      // document it was.
      return std::string(param_info.param.name);
    });

TEST(ParseDocument, ReadsVariablesArgumentsAndLocations) {
  auto document = ParseDocument(
      "query Q($id: ID!, $tags: [String!]) {\n  item: getRequest(id: $id) { id __typename }\n}");
  ASSERT_TRUE(document.ok()) << document.error().message;
  const auto& op = document->operations.at(0);
  EXPECT_EQ(op.name, "Q");
  // An assertion rather than an expectation, because the next lines index both elements.
  ASSERT_EQ(op.variables.size(), 2u);
  EXPECT_EQ(op.variables[0].type.ToString(), "ID!");
  EXPECT_EQ(op.variables[1].type.ToString(), "[String!]");
  const auto& field = op.selections.at(0);
  EXPECT_EQ(field.alias, "item");
  EXPECT_EQ(field.name, "getRequest");
  EXPECT_EQ(field.location.line, 2);
  EXPECT_EQ(field.location.column, 3);
  ASSERT_EQ(field.arguments.size(), 1u);
  EXPECT_EQ(field.arguments[0].value.kind, Value::Kind::kVariable);
  EXPECT_EQ(field.selections.size(), 2u);
}

// The closing parenthesis stands where a value should be. On the second line two spaces, "a", "(",
// "b", ":" and a space fill columns 1 to 7, which puts the parenthesis in column 8.
TEST(ParseDocument, ErrorCarriesPosition) {
  Location at;
  auto document = ParseDocument("query {\n  a(b: ) }", {}, &at);
  ASSERT_FALSE(document.ok());
  EXPECT_EQ(at.line, 2);
  EXPECT_EQ(at.column, 8);
}

// Inputs that would exhaust the stack or memory of a parser without limits must come back as
// ordinary errors.
TEST(ParseDocument, RefusesDeepNestingAndHugeInputWithoutCrashing) {
  std::string deep = "{ ";
  // The 5001 opening braces are matched by 5001 closing ones, so depth is the only thing wrong
  // with this document.
  for (int i = 0; i < 5000; ++i) deep += "a { ";
  deep += "b";
  for (int i = 0; i < 5000; ++i) deep += " }";
  deep += " }";
  auto nested = ParseDocument(deep);
  ASSERT_FALSE(nested.ok());
  EXPECT_NE(nested.error().message.find("too deeply"), std::string::npos);

  // The brackets are never closed, so the text is invalid at any depth. What counts is that 5000
  // nested list values return an error and do not overflow the stack, hence no check on the
  // message.
  std::string lists = "{ a(x: ";
  for (int i = 0; i < 5000; ++i) lists += "[";
  auto deep_value = ParseDocument(lists);
  ASSERT_FALSE(deep_value.ok());

  ParseLimits small;
  // The document is longer than 16 bytes, so it is refused for its size although its syntax is
  // valid.
  small.max_bytes = 16;
  EXPECT_FALSE(ParseDocument("{ aaaaaaaaaaaaaaaaaaaaaaaa }", small).ok());
  // The byte limit is raised first so that only the token limit can trip: fourteen names and two
  // braces make 16 tokens against 10 allowed.
  small.max_bytes = 1 << 20;
  small.max_tokens = 10;
  auto many = ParseDocument("{ a b c d e f g h i j k l m n }", small);
  ASSERT_FALSE(many.ok());
  EXPECT_NE(many.error().message.find("too many tokens"), std::string::npos);
}

// Random mutations of real documents: the parser must answer (either way) without crashing,
// hanging or tripping the sanitizers. Deterministic seed so failures reproduce.
TEST(ParseDocument, SurvivesRandomMutations) {
  const std::vector<std::string> seeds = {
      "query ($filter: ModelRequestFilterInput, $limit: Int, $nextToken: String) { "
      "listRequests(filter: $filter, "
      "limit: $limit, nextToken: $nextToken) { items { id displayId status } nextToken __typename "
      "} }",
      "mutation ($input: CreateRequesterInput!) { createRequester(input: $input) { id email } }",
      "{ a(s: \"x\\u0041\", l: [1, 2.5e-3, {k: [true, null]}], e: DESC) { b c(d: \"\"\"q\"\"\") } "
      "}"};
  // The standard fixes the output of mt19937 for a given seed, so every platform gets the same
  // sequence of edits.
  std::mt19937 rng(20240611);
  const std::string alphabet = "{}()[]:$!@#\",.\\ \n\t0123456789eE-+abcXYZ_\x00\xff\xc3";
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string doc = seeds[static_cast<std::size_t>(round) % seeds.size()];
    // One to six edits a round: a few leave the document nearly valid, which takes the parser
    // further than pure noise would.
    const int edits = 1 + static_cast<int>(rng() % 6);
    // Erasing can empty the document, and the modulo by its size below would then divide by zero.
    for (int e = 0; e < edits && !doc.empty(); ++e) {
      const std::size_t pos = rng() % doc.size();
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0:
          doc[pos] = c;
          break;
        case 1:
          doc.insert(doc.begin() + static_cast<std::ptrdiff_t>(pos), c);
          break;
        default:
          // Removes one to four bytes. Near the end erase stops at the last byte, so the count
          // needs no clamping.
          doc.erase(pos, 1 + rng() % 4);
          break;
      }
    }
    auto parsed = ParseDocument(doc);
    if (parsed.ok()) {
      ++accepted;
      // Matches the "no operation" rows of the table: a document that parses has at least one
      // operation.
      EXPECT_FALSE(parsed->operations.empty());
    } else {
      EXPECT_NE(parsed.error().message.find("Invalid Syntax"), std::string::npos) << doc;
    }
  }
  EXPECT_GT(accepted, 0);  // some mutations keep the document valid
  // Together with the check above this shows that the edits reached both the accepting and the
  // refusing paths. If all rounds went one way, the loop would prove little.
  EXPECT_LT(accepted, 4000);
}

}  // namespace
}  // namespace tavrimo::graphql
