// Fragments, @include/@skip, the validation rules and introspection, on a small schema: which
// documents are refused and why, that a document with fragments answers exactly what the same
// document written out does, and that fragments cannot get past the cost and size limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "graphql/executor.h"
#include "graphql/validate.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

// `echo` mixes a required scalar, an optional one, an input object with a required enum, and a
// list, so that the argument and variable rules can be tried on a single field. The list and
// introspection fields used below are not declared here.
constexpr const char* kFragmentsSdl =
    "type Parent @model { id: ID! name: String tags: [String] "
    "kids: [Kid] @hasMany(references: [\"parentId\"]) }\n"
    "type Kid @model { id: ID! parentId: ID! label: String }\n"
    "enum Color { RED GREEN }\n"
    "input Paint { color: Color! coats: Int }\n"
    "type Query { echo(n: Int!, s: String, paint: Paint, colors: [Color!]): String }\n"
    "type Subscription { onParent: Parent }";

// Answers `echo` with its own arguments and any other root field with two fixed parents.
class FragmentsResolver : public FieldResolver {
 public:
  // Lets a test show that a refused document never got as far as the resolver.
  int root_calls = 0;
  bool may_introspect = true;

  Result<json> ResolveRoot(const RootCall& call) override {
    ++root_calls;
    // The arguments come back as text, so two documents give the same answer only if their
    // arguments were equal after variables and list coercion were applied.
    if (call.field.name == "echo") return json(call.arguments.dump());
    return json{{"items", json::array({{{"id", "p1"}, {"name", "One"}, {"tags", {"a"}}},
                                       {{"id", "p2"}, {"name", "Two"}, {"tags", nullptr}}})},
                {"nextToken", "tok"}};
  }
  Result<json> ResolveRelation(const ModelInfo&, const ModelRelation&, const json& parent,
                               const json&) override {
    const std::string id = parent.value("id", "");
    return json{{"items", json::array({{{"id", "k-" + id}, {"label", "kid of " + id}}})},
                {"nextToken", nullptr}};
  }
  bool MayIntrospect() const override { return may_introspect; }
};

// Offers two ways in: Run executes a document and returns the response, while Refusals stops after
// parsing and validation and never calls the resolver.
class FragmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto built = Schema::Build(kFragmentsSdl);
    ASSERT_TRUE(built.ok()) << built.error().message;
    schema_ = std::move(built).value();
  }
  json Run(const std::string& query, const json& variables = json::object(),
           ExecuteOptions options = {}) {
    Executor executor(*schema_, options);
    return executor.Execute(json{{"query", query}, {"variables", variables}}, resolver_);
  }
  // The kinds of the validation errors ("FieldsConflict", …), or the parse error.
  std::vector<std::string> Refusals(const std::string& query) {
    auto document = ParseDocument(query);
    // A syntax error is returned as an entry of its own, so a mistyped document cannot pass for a
    // valid one with an empty list.
    if (!document) return {"syntax: " + document.error().message};
    std::vector<std::string> kinds;
    for (const auto& error : ValidateDocument(*schema_, *document)) {
      const std::string prefix = "Validation error of type ";
      const auto colon = error.message.find(':');
      // Keeps the text between the prefix and the first colon. For "Validation error of type
      // FieldsConflict: ..." the prefix is 25 characters and the colon is at 39, so 14 characters,
      // "FieldsConflict", remain.
      kinds.push_back(error.message.substr(prefix.size(), colon - prefix.size()));
    }
    return kinds;
  }

  std::shared_ptr<const Schema> schema_;
  FragmentsResolver resolver_;
};

// These documents sit close to the refused ones below. A nullable `$n: Int` may fill `Int!` here
// because it has a default, a single `RED` may stand for a list, and repeated `items` are fine as
// their selections can be merged.
TEST_F(FragmentsTest, ValidDocumentsPass) {
  const std::vector<std::string> documents = {
      "{ listParents { items { ...P } } } fragment P on Parent { id name }",
      "{ listParents { ...C } } fragment C on ModelParentConnection { items { ...P } nextToken } "
      "fragment P on Parent { id }",
      "{ listParents { items { ... on Parent { id } ... { name } } } }",
      "query($a: Boolean!) { listParents { items { id @include(if: $a) name @skip(if: true) } } }",
      "query($a: Boolean = true) { listParents { items { id @include(if: $a) } } }",
      "{ listParents { items { id } items { name } } }",
      "{ __schema { queryType { name } } __type(name: \"Parent\") { name fields { name } } }",
      "{ ... on Query { __typename } }",
      "query($n: Int!) { echo(n: $n) }",
      "query($n: Int = 3) { echo(n: $n) }",
      "query($c: [Color!]) { echo(n: 1, colors: $c) }",
      "{ echo(n: 1, colors: RED) }",
      "query($k: Color!) { echo(n: 1, paint: {color: $k}) }",
      "query A { __typename } query B { ...F } fragment F on Query { __typename }",
      "query($a: Boolean!) { ...F @include(if: $a) } fragment F on Query { e: echo(n: 1) }",
      "subscription { onParent { id } }",
  };
  for (const auto& document : documents) {
    EXPECT_EQ(Refusals(document), std::vector<std::string>{}) << document;
  }
}

// Pairs each document with the kind of error it must cause. Many cases repeat a rule with the
// fault inside a fragment, where it shows only once the spread is followed.
TEST_F(FragmentsTest, EachRuleRefusesWhatItShould) {
  struct Case {
    const char* document;
    const char* kind;
  };
  // Some refusals are easy to misread. A variable of type `Color` does not fit `[Color!]`, though
  // the bare literal `RED` does. Two `e` fields with different arguments conflict even if a
  // directive might drop one of them. `__schema` exists on the query root only, so on a mutation
  // it is an undefined field.
  const std::vector<Case> cases = {
      {"{ listParents { items { a: id a: name } } }", "FieldsConflict"},
      {"{ e: echo(n: 1) e: echo(n: 2) }", "FieldsConflict"},
      {"{ listParents { items { x: id ...P } } } fragment P on Parent { x: name }",
       "FieldsConflict"},
      {"{ listParents { items { id } } listParents { items { id: name } } }", "FieldsConflict"},
      {"query($a: Boolean!) { e: echo(n: 1) ... @include(if: $a) { e: echo(n: 2) } }",
       "FieldsConflict"},
      {"query($a: Int) { __typename }", "UnusedVariable"},
      {"{ echo(n: $n) }", "UndefinedVariable"},
      {"query { ...Q } fragment Q on Query { echo(n: $n) }", "UndefinedVariable"},
      {"query($s: String) { echo(n: $s) }", "VariableTypeMismatch"},
      {"query($n: Int) { echo(n: $n) }", "VariableTypeMismatch"},
      {"query($c: Color) { echo(n: 1, colors: $c) }", "VariableTypeMismatch"},
      {"query($a: Boolean) { __typename @include(if: $a) }", "VariableTypeMismatch"},
      {"query($s: String!) { ...Q } fragment Q on Query { echo(n: $s) }", "VariableTypeMismatch"},
      {"{ __typename } fragment F on Query { __typename }", "UnusedFragment"},
      {"{ ...F }", "UndefinedFragment"},
      {"{ ...A } fragment A on Query { ...B } fragment B on Query { ...A }", "FragmentCycle"},
      {"{ listParents { ...P } } fragment P on Parent { id }", "InvalidFragmentType"},
      {"{ listParents { ... on Parent { id } } }", "InvalidFragmentType"},
      {"{ __typename ...S } fragment S on String { x }", "FragmentTypeConditionInvalid"},
      {"{ ...U } fragment U on Nope { x }", "UnknownType"},
      {"{ ... on Nope { x } }", "UnknownType"},
      {"{ ...F } fragment F on Query { __typename } fragment F on Query { __typename }",
       "DuplicateFragmentName"},
      {"{ __typename @foo }", "UnknownDirective"},
      {"query @include(if: true) { __typename }", "MisplacedDirective"},
      {"{ ...F } fragment F on Query @skip(if: true) { __typename }", "MisplacedDirective"},
      {"query($a: Int! @skip(if: true)) { echo(n: $a) }", "MisplacedDirective"},
      {"{ __typename @skip(if: true) @skip(if: false) }", "DuplicateDirectiveName"},
      {"{ __typename @include }", "MissingDirectiveArgument"},
      {"{ __typename @include(if: \"yes\") }", "WrongType"},
      {"query A { __typename } query A { __typename }", "DuplicateOperationName"},
      {"{ __typename } query B { __typename }", "LoneAnonymousOperationViolation"},
      {"query($a: Int!, $a: Int!) { echo(n: $a) }", "DuplicateVariableName"},
      {"query($p: Parent) { __typename }", "NonInputTypeOnVariable"},
      {"query($p: Nope) { __typename }", "UnknownType"},
      {"{ echo(n: 1, n: 2) }", "DuplicateArgumentNames"},
      {"{ echo(n: \"1\") }", "WrongType"},
      {"{ echo(n: 1.5) }", "WrongType"},
      {"{ echo(n: 1, colors: \"RED\") }", "WrongType"},
      {"{ echo(n: 1, paint: {coats: 2}) }", "WrongType"},
      {"{ echo(n: 1, paint: {color: RED, shine: 1}) }", "WrongType"},
      {"{ echo(n: 1, paint: {color: RED, color: GREEN}) }", "WrongType"},
      {"{ echo(n: null) }", "WrongType"},
      {"query($n: Int = \"x\") { echo(n: $n) }", "BadValueForDefaultArg"},
      {"{ echo }", "MissingFieldArgument"},
      {"{ echo(n: 1, m: 2) }", "UnknownArgument"},
      {"subscription { onParent { id } again: onParent { id } }", "SubscriptionMultipleRootFields"},
      {"subscription { ...S } fragment S on Subscription { onParent { id } b: onParent { id } }",
       "SubscriptionMultipleRootFields"},
      {"{ listParents { __schema { queryType { name } } } }", "FieldUndefined"},
      {"mutation { __schema { queryType { name } } }", "FieldUndefined"},
      {"{ __type { name } }", "MissingFieldArgument"},
      {"{ listParents { items { id { x } } } }", "SubSelectionNotAllowed"},
      {"{ listParents }", "SubSelectionRequired"},
      {"{ ...F } fragment F on Query { nope }", "FieldUndefined"},
  };
  for (const auto& c : cases) {
    const auto kinds = Refusals(c.document);
    // Looks for the kind among all those reported, since one document may break several rules at
    // once.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), c.kind), kinds.end())
        << c.document << " gave " << ::testing::PrintToString(kinds);
  }
}

TEST_F(FragmentsTest, RefusalsKeepTheErrorFormAndRunNothing) {
  // Built to hold exactly one fault. `$s` is used in the second `echo`, so the conflict between
  // the two `a` fields is not joined by an unused variable.
  const json out = Run("query($s: String) { a: echo(n: 1) a: echo(n: 2, s: $s) }");
  EXPECT_TRUE(out["data"].is_null());
  ASSERT_EQ(out["errors"].size(), 1u) << out.dump();
  const json& error = out["errors"][0];
  EXPECT_EQ(error["errorType"], "ValidationError");
  // A result of 0 from `rfind` with start position 0 means that the message begins with this text.
  EXPECT_EQ(
      error["message"].get<std::string>().rfind("Validation error of type FieldsConflict: ", 0), 0u)
      << error.dump();
  EXPECT_EQ(error["locations"][0]["line"], 1);
  EXPECT_EQ(resolver_.root_calls, 0);
}

// Each document with fragments or directives must answer what the written-out one does.
TEST_F(FragmentsTest, FragmentsAnswerWhatTheWrittenOutDocumentAnswers) {
  struct Case {
    std::string with;
    // Given to the `with` document only; the written-out one runs without variables.
    json variables;
    std::string without;
  };
  // The first case needs merging: `kids` is selected both directly and in the fragment, and its
  // rows must carry `id` and `label` together. The third and fourth run the same document with
  // `$v` true and false, so `tags` and `name` swap places. The `echo` case also checks that `RED`
  // reaches the resolver as `[RED]`.
  const std::vector<Case> cases = {
      {"{ listParents { items { ...P kids { items { label } } } } } "
       "fragment P on Parent { id name kids { items { id } } }",
       json::object(), "{ listParents { items { id name kids { items { id label } } } } }"},
      {"query($yes: Boolean!, $no: Boolean!) { listParents { items { id @include(if: $yes) "
       "name @include(if: $no) tags @skip(if: $no) } } }",
       {{"yes", true}, {"no", false}},
       "{ listParents { items { id tags } } }"},
      {"query($v: Boolean!) { listParents { items { id ...P @skip(if: $v) "
       "... @include(if: $v) { tags } } } } fragment P on Parent { name }",
       {{"v", true}},
       "{ listParents { items { id tags } } }"},
      {"query($v: Boolean!) { listParents { items { id ...P @skip(if: $v) "
       "... @include(if: $v) { tags } } } } fragment P on Parent { name }",
       {{"v", false}},
       "{ listParents { items { id name } } }"},
      {"{ ...R } fragment R on Query { listParents { nextToken } t: __typename }", json::object(),
       "{ listParents { nextToken } t: __typename }"},
      {"query($n: Int!) { ... on Query { e: echo(n: $n, colors: RED) } }",
       {{"n", 7}},
       "{ e: echo(n: 7, colors: [RED]) }"},
      {"{ listParents { ... { items { ... on Parent { ...P ...P } } } } } "
       "fragment P on Parent { id kids { items { ... { label } } } }",
       json::object(), "{ listParents { items { id kids { items { label } } } } }"},
  };
  for (const auto& c : cases) {
    const json with = Run(c.with, c.variables);
    const json without = Run(c.without);
    ASSERT_FALSE(with.contains("errors")) << c.with << with.dump();
    // Checked on both sides, because two failing documents could otherwise agree on the same empty
    // data.
    ASSERT_FALSE(without.contains("errors")) << c.without << without.dump();
    EXPECT_EQ(with["data"], without["data"]) << c.with;
  }
}

// Builds four documents whose size or depth appears only when the spreads are followed; each must
// be refused with the expected message.
TEST_F(FragmentsTest, FragmentsCannotGetPastTheLimits) {
  // Each fragment spreads the next twice: 2^20 fields from a document of a few hundred bytes.
  std::string doubling = "{ __type(name: \"Parent\") { ...T20 } }";
  // `a` and `b` are different response keys, so the two branches cannot be merged and each level
  // doubles the fields: T1 leads to 2 names, T2 to 4, and T20 to 2^20, which is 1,048,576.
  for (int i = 20; i > 0; --i) {
    doubling += " fragment T" + std::to_string(i) + " on __Type { a: ofType { ...T" +
                std::to_string(i - 1) + " } b: ofType { ...T" + std::to_string(i - 1) + " } }";
  }
  // Ends the recursion with a plain field; without it T1 would spread an undefined fragment and be
  // refused for that instead.
  doubling += " fragment T0 on __Type { name }";
  // A chain reaching deeper than any document may nest.
  std::string deep = "{ __type(name: \"Parent\") { ...D0 } }";
  // Each fragment adds one `ofType` level. None is deep by itself, but D0 to D59 together nest 60
  // levels.
  for (int i = 0; i < 60; ++i) {
    deep += " fragment D" + std::to_string(i) + " on __Type { ofType { ...D" +
            std::to_string(i + 1) + " } }";
  }
  deep += " fragment D60 on __Type { name }";
  // Thousands of fragments each spreading the next at the same level.
  std::string chain = "{ ...C0 }";
  // No fields are nested here, only spreads, yet the chain must still be refused as too deep.
  // Following 3000 spreads by unbounded recursion would use a stack frame or more for each.
  for (int i = 0; i < 3000; ++i) {
    chain += " fragment C" + std::to_string(i) + " on Query { ...C" + std::to_string(i + 1) + " }";
  }
  chain += " fragment C3000 on Query { __typename }";
  // A cycle through a field.
  const std::string cycle =
      "{ __type(name: \"Parent\") { ...X } } fragment X on __Type { ofType { ...Y } } "
      "fragment Y on __Type { name ...X }";
  // In the cycle, X reaches itself through `ofType` and Y, so the spreads have to be followed
  // below fields and not just at one level. The expected text is looked for in the first error.
  for (const auto& [document, expected] :
       std::vector<std::pair<std::string, std::string>>{{doubling, "fields once its fragments"},
                                                        {deep, "levels deep"},
                                                        {chain, "levels deep"},
                                                        {cycle, "FragmentCycle"}}) {
    const json out = Run(document);
    EXPECT_TRUE(out["data"].is_null()) << expected;
    ASSERT_TRUE(out.contains("errors")) << expected;
    EXPECT_NE(out["errors"][0]["message"].get<std::string>().find(expected), std::string::npos)
        << out["errors"][0].dump();
  }
  EXPECT_EQ(resolver_.root_calls, 0);
}

TEST_F(FragmentsTest, CostCountsFragmentsAsExpanded) {
  ExecuteOptions options;
  // The fragment has eight fields under different keys. For 200 parents that makes 1600 values,
  // above this limit, while for 10 parents it makes 80. If a spread counted as a single field, the
  // first request would slip under the limit.
  options.max_cost = 1000;
  const std::string wide =
      "fragment P on Parent { a: id b: id c: id d: id e: name f: name g: name h: name }";
  const json smuggled =
      Run("{ listParents(limit: 200) { items { ...P } } } " + wide, json::object(), options);
  ASSERT_TRUE(smuggled.contains("errors")) << smuggled.dump();
  EXPECT_EQ(smuggled["errors"][0]["errorType"], "QueryTooExpensive");
  // The same fragment spread twice into one selection costs no more than once.
  const json small =
      Run("{ listParents(limit: 10) { items { ...P ...P } } } " + wide, json::object(), options);
  EXPECT_FALSE(small.contains("errors")) << small.dump();
  // Just the second request ran, so the first was turned down before any data was read.
  EXPECT_EQ(resolver_.root_calls, 1);
}

// Reads the schema back through introspection in one request, with aliases to keep the four
// `__type` answers apart.
TEST_F(FragmentsTest, IntrospectionDescribesTheServedSchema) {
  const json out =
      Run("{ __schema { queryType { name } mutationType { name } subscriptionType { name } "
          "types { kind name } directives { name locations args { name defaultValue } } } "
          "parent: __type(name: \"Parent\") { kind fields { name args { name } "
          "type { kind name ofType { kind name } } } } "
          "paint: __type(name: \"Paint\") { inputFields { name type { kind ofType { name } } } } "
          "color: __type(name: \"Color\") { enumValues { name isDeprecated } } "
          "nope: __type(name: \"Nope\") { name } }");
  ASSERT_FALSE(out.contains("errors")) << out.dump();
  const json& schema = out["data"]["__schema"];
  EXPECT_EQ(schema["queryType"]["name"], "Query");
  // The SDL declares no mutation type, but the model mutations need one and it must be announced.
  EXPECT_EQ(schema["mutationType"]["name"], "Mutation");
  EXPECT_EQ(schema["subscriptionType"]["name"], "Subscription");
  std::set<std::string> names;
  for (const auto& type : schema["types"]) names.insert(type["name"].get<std::string>());
  // A sample of each origin: declared types, types generated for a model, a built-in scalar and
  // the introspection types themselves.
  for (const char* name : {"Parent", "ModelParentConnection", "ModelParentFilterInput", "Color",
                           "AWSJSON", "__Type", "__Schema"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  std::set<std::string> directives;
  for (const auto& d : schema["directives"]) directives.insert(d["name"].get<std::string>());
  // Compared as a whole set, so an extra directive fails as well as a missing one.
  EXPECT_EQ(directives, (std::set<std::string>{"deprecated", "include", "skip"}));

  const json& parent = out["data"]["parent"];
  EXPECT_EQ(parent["kind"], "OBJECT");
  json id_type;
  json kids_args = json::array();
  // Fields are picked out by name, so the test does not depend on the order in which they are
  // listed.
  for (const auto& field : parent["fields"]) {
    if (field["name"] == "id") id_type = field["type"];
    if (field["name"] == "kids") kids_args = field["args"];
  }
  // `ID!` is described from the outside in: a NON_NULL wrapper with no name of its own, around the
  // named scalar.
  EXPECT_EQ(id_type, json({{"kind", "NON_NULL"},
                           {"name", nullptr},
                           {"ofType", {{"kind", "SCALAR"}, {"name", "ID"}}}}));
  EXPECT_EQ(kids_args.size(), 4u);  // filter, sortDirection, limit, nextToken
  // Holds just the keys the query selected; `type` has no `name` because only `kind` and `ofType`
  // were asked for.
  EXPECT_EQ(
      out["data"]["paint"]["inputFields"][0],
      json({{"name", "color"}, {"type", {{"kind", "NON_NULL"}, {"ofType", {{"name", "Color"}}}}}}));
  EXPECT_EQ(out["data"]["color"]["enumValues"],
            json::array({{{"name", "RED"}, {"isDeprecated", false}},
                         {{"name", "GREEN"}, {"isDeprecated", false}}}));
  // An unknown type name is an ordinary null answer and not an error, as the check on `errors`
  // above has already shown.
  EXPECT_TRUE(out["data"]["nope"].is_null());

  // The query root lists its operations, not the meta-fields.
  const json query = Run("{ __type(name: \"Query\") { fields { name } } }");
  std::set<std::string> fields;
  for (const auto& f : query["data"]["__type"]["fields"])
    fields.insert(f["name"].get<std::string>());
  EXPECT_EQ(fields.count("listParents"), 1u);
  EXPECT_EQ(fields.count("__schema"), 0u);
  EXPECT_EQ(fields.count("__typename"), 0u);
}

TEST_F(FragmentsTest, IntrospectionCanBeTurnedOffAndIsBounded) {
  resolver_.may_introspect = false;
  // The switch must hold when the field is reached through a fragment, and also when a directive
  // would leave it out: `$no` defaults to false, yet the last document is refused too.
  for (const std::string document :
       {"{ __schema { types { name } } }", "{ __type(name: \"Parent\") { name } }",
        "{ ...F } fragment F on Query { __type(name: \"Parent\") { name } }",
        "query($no: Boolean = false) { __schema @include(if: $no) { queryType { name } } }"}) {
    const json out = Run(document);
    EXPECT_TRUE(out["data"].is_null()) << document;
    ASSERT_EQ(out["errors"].size(), 1u) << out.dump();
    const std::string message = out["errors"][0]["message"];
    EXPECT_NE(message.find("IntrospectionDisabled"), std::string::npos) << message;
    // The message must not repeat the type name that was asked for.
    EXPECT_EQ(message.find("Parent"), std::string::npos) << message;
  }
  // `__typename` is not covered by the switch. It still answers, both directly and inside an
  // inline fragment.
  const json typename_only = Run("{ __typename ... on Query { t: __typename } }");
  EXPECT_EQ(typename_only["data"], json({{"__typename", "Query"}, {"t", "Query"}}));

  resolver_.may_introspect = true;
  ExecuteOptions options;
  // A separate bound from `max_cost`: it limits how many values introspection may produce. The
  // names of all types and their fields come to more than 50 even for this small schema.
  options.max_introspection_values = 50;
  const json big = Run("{ __schema { types { name fields { name } } } }", json::object(), options);
  ASSERT_TRUE(big.contains("errors")) << big.dump();
  EXPECT_EQ(big["errors"][0]["errorType"], "QueryTooExpensive");
  // `data` is still an object here and only the `__schema` key is null, unlike the refusals above,
  // where `data` itself is null.
  EXPECT_TRUE(big["data"]["__schema"].is_null());
}

}  // namespace
}  // namespace tavrimo::graphql
