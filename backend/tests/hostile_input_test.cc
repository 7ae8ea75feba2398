// What an outsider can send: bodies nested far too deep, text that is not UTF-8, integers at
// the edge of their range, and queries that ask for the same list over and over. None of it may
// crash the server or make it build an answer of unbounded size.

#include <gtest/gtest.h>

#include <limits>

#include "app/graphql_http.h"
#include "core/json_text.h"
#include "data_fixture.h"
#include "graphql/parser.h"
#include "graphql/query_cost.h"
#include "graphql/schema.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;
namespace beast_http = boost::beast::http;

// Gives 2 * levels characters; with the default brackets this is valid JSON exactly `levels` deep.
std::string Nested(std::size_t levels, char open = '[', char close = ']') {
  return std::string(levels, open) + std::string(levels, close);
}

/// {"a":{"a":…{}…}} nested `levels` deep.
std::string NestedObjects(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
  // The innermost empty object adds a level of its own, so five levels give a nesting depth of 6.
  text += "{}";
  text += std::string(levels, '}');
  return text;
}

// The string cases matter most: brackets inside a string do not count, an escaped quote does not
// end the string, and an escaped backslash does not escape the quote after it.
TEST(JsonText, NestingDepthIsCountedWithoutBeingFooledByStrings) {
  struct Case {
    std::string text;
    std::size_t depth;
  };
  const std::vector<Case> cases = {
      {"1", 0},
      {"[]", 1},
      {R"({"a":[1,{"b":[]}]})", 4},
      {R"(["[[[[", "]]]]"])", 1},
      {R"(["\"[[[["])", 1},
      {R"(["\\", [[]]])", 3},
      {Nested(200000), 200000},
      {NestedObjects(5), 6},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text.substr(0, 40);
  // With a limit the count stops at one past it, so 65 means "more than 64" and the rest of a long
  // text need not be scanned.
  EXPECT_EQ(JsonNestingDepth(Nested(200000), 64), 65u);  // stops early
}

TEST(JsonText, Utf8ValidationRefusesEveryMalformedForm) {
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"plain", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // é € 😀
      {"\xED\xA0\x80", false},      // U+D800 encoded as if it were a character
      {"\xED\xBF\xBF", false},      // U+DFFF
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong, three bytes
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\x80", false},              // continuation without lead
      {"\xC3", false},              // cut short
      {"\xE2\x82", false},
      {"\xFF", false},
  };
  // The failing text may itself be invalid UTF-8, on which dump throws by default. The replace
  // handler keeps the failure message printable.
  for (const auto& c : cases)
    EXPECT_EQ(IsValidUtf8(c.text), c.valid)
        << json(c.text).dump(-1, ' ', true, json::error_handler_t::replace);
}

TEST(JsonText, UntrustedJsonIsRefusedBeforeATreeIsBuilt) {
  EXPECT_TRUE(ParseUntrustedJson(R"({"a":[1,2,{"b":"c"}]})").ok());
  // The boundary: 64 levels are accepted, and the list below starts with 65.
  EXPECT_TRUE(ParseUntrustedJson(Nested(64)).ok());
  // Besides depth, the list covers raw surrogate bytes, an object cut short and a lone surrogate
  // escape. All must give the same error code.
  for (const std::string& text :
       {Nested(65), Nested(200000), NestedObjects(100000), std::string("\"\xED\xA0\x80\""),
        std::string("{\"a\":"), std::string(R"("\uD800")")}) {
    auto parsed = ParseUntrustedJson(text);
    ASSERT_FALSE(parsed.ok()) << text.substr(0, 40);
    EXPECT_EQ(parsed.error().code, ErrorCode::kInvalidArgument);
  }
}

// The estimate needs only the schema, the selections and the variables, so no records have to
// exist for this test.
TEST(QueryCost, CountsEveryFieldOncePerRecordItIsReadFor) {
  const auto schema = graphql::EmbeddedSchema();
  const graphql::TypeDefinition* query = schema->RootType(graphql::OperationKind::kQuery);
  ASSERT_NE(query, nullptr);
  struct Case {
    const char* document;
    json variables;
    std::uint64_t cost;
  };
  // A list costs 1 for itself, 1 for each record it may return and 1 for each field of each
  // record. With limit 10 and one field that is 1 + 10 + 10 = 21, and two aliases of the same list
  // cost twice that. A missing limit counts as 100, and a larger one is capped at 1000.
  const std::vector<Case> cases = {
      {"{ __typename }", json::object(), 1},
      {"{ listRequests(limit: 10) { items { id } } }", json::object(), 1 + 10 + 10},
      {"{ listRequests { items { id displayId } } }", json::object(),
       1 + 100 + 200},  // default page
      {"{ listRequests(limit: 5000) { items { id } } }", json::object(),
       1 + 1000 + 1000},  // store's cap
      {"query ($n: Int) { listRequests(limit: $n) { items { id } } }", {{"n", 3}}, 1 + 3 + 3},
      {"{ a: listRequests(limit: 10) { items { id } } b: listRequests(limit: 10) { items { id } } "
       "}",
       json::object(), 2 * 21},
  };
  for (const auto& c : cases) {
    auto document = graphql::ParseDocument(c.document);
    ASSERT_TRUE(document.ok()) << c.document;
    EXPECT_EQ(
        graphql::EstimateCost(*schema, *query, document->operations[0].selections, c.variables),
        c.cost)
        << c.document;
  }
}

// Calls the GraphQL HTTP handler directly, with no socket in between, so the tests see the status
// and body as the endpoint produces them.
class GraphqlHostileTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    auto endpoint = std::make_shared<app::GraphqlEndpoint>();
    // The deleter does nothing because the fixture keeps ownership of service_. The endpoint only
    // borrows it and must not be used after the fixture is gone.
    endpoint->service = std::shared_ptr<app::DataService>(service_.get(), [](app::DataService*) {});
    endpoint->api_key = "da2-public";
    handler_ = app::MakeGraphqlHandler(endpoint);
  }

  // Builds an HTTP/1.1 request carrying the key set on the endpoint, so a refusal is due to the
  // body and not to a missing key.
  http::Response Post(const std::string& body) {
    http::Request request{beast_http::verb::post, app::kGraphqlPath, 11};
    request.set("x-api-key", "da2-public");
    request.body() = body;
    // Sets the length header from the body, so it has to come after the body is assigned.
    request.prepare_payload();
    return handler_(request, http::RequestContext{});
  }

  http::Handler handler_;
};

TEST_F(GraphqlHostileTest, DeeplyNestedVariablesAreRefusedWithoutCrashing) {
  const std::string query =
      R"(query ($slug: String) { getPublicPortalConfig(slug: $slug) { __typename } })";
  for (const std::string& nested : {Nested(20000), Nested(200000), NestedObjects(20000)}) {
    // The body is joined as text because the nested part is already JSON. Only the query goes
    // through dump, which adds the quotes and escapes.
    const std::string body =
        R"({"query":)" + json(query).dump() + R"(,"variables":{"slug":)" + nested + "}}";
    auto response = Post(body);
    EXPECT_EQ(response.result(), beast_http::status::bad_request);
    const json answer = json::parse(response.body());
    EXPECT_EQ(answer["errors"][0]["errorType"], "MalformedHttpRequestException");
    // The variable is declared as String, so a list or object would be wrong at any depth. Looking
    // for "nested" shows that depth was the reason.
    EXPECT_NE(answer["errors"][0]["message"].get<std::string>().find("nested"), std::string::npos);
  }
  // An ordinary request still goes through.
  auto fine = Post(R"({"query":)" + json(query).dump() + R"(,"variables":{"slug":"alder"}})");
  EXPECT_EQ(fine.result(), beast_http::status::ok);
}

TEST_F(GraphqlHostileTest, InvalidTextIsRefusedAtTheParser) {
  // Raw bytes that are not UTF-8, and a lone surrogate escape inside the GraphQL document.
  const std::vector<std::string> bodies = {
      std::string(R"({"query":"query { getPublicPortalConfig(slug: \")") + "\xED\xA0\x80" +
          R"(\") { __typename } }"})",
      R"({"query":"query { getPublicPortalConfig(slug: \"\\uD800\") { __typename } }"})",
      R"({"query":"query { getPublicPortalConfig(slug: \"\\uDC00x\") { __typename } }"})",
      R"({"query":"query { getPublicPortalConfig(slug: \"\\uD800\\u0041\") { __typename } }"})",
  };
  // The bodies fail at different layers. The raw bytes make the HTTP body itself invalid, whereas
  // the doubled backslashes survive JSON decoding as an escape that the GraphQL parser then meets.
  // The client must see the same error type for both.
  for (const auto& body : bodies) {
    auto response = Post(body);
    const json answer = json::parse(response.body());
    ASSERT_TRUE(answer.contains("errors")) << body;
    const std::string type = answer["errors"][0]["errorType"];
    EXPECT_EQ(type, "MalformedHttpRequestException") << body;
  }
  // A proper surrogate pair is one character.
  auto pair = Post(
      R"({"query":"query { getPublicPortalConfig(slug: \"\\uD83D\\uDE00\") { __typename } }"})");
  EXPECT_EQ(pair.result(), beast_http::status::ok);
  const json pair_answer = json::parse(pair.body());
  // The slug may match no portal, so another error is acceptable here. Only a complaint about the
  // text itself would be wrong.
  if (pair_answer.contains("errors")) {
    EXPECT_NE(pair_answer["errors"][0].value("errorType", ""), "MalformedHttpRequestException")
        << pair.body();
  }
}

class HostileQueryTest : public DataFixture {
 protected:
  // Works on a copy, so alice_ keeps her own roles for the other calls; the copy has the auditor
  // role and no other.
  ops::CallContext Auditor() const {
    ops::CallContext caller = alice_;
    caller.roles = {"auditor"};
    return caller;
  }
};

// Accepted values run from -(2^53 - 1) to 2^53 - 1, the integers a double holds exactly. The
// 64-bit extremes are included because the smallest int64 has no positive counterpart and the
// largest uint64 does not fit an int64, so a careless negation or cast would overflow.
TEST_F(HostileQueryTest, IntVariablesAtTheEdgesOfTheirRangeAreCheckedWithoutOverflow) {
  const std::string query =
      "mutation ($size: Int) { getIntakeOcrUploadUrl(op: \"x\", size: $size) }";
  struct Case {
    json value;
    bool in_range;
  };
  const std::vector<Case> cases = {
      {json(std::numeric_limits<std::int64_t>::min()), false},
      {json(std::numeric_limits<std::int64_t>::max()), false},
      {json(std::numeric_limits<std::uint64_t>::max()), false},
      {json(-9007199254740992), false},
      {json(-9007199254740991), true},
      {json(9007199254740991), true},
  };
  for (const auto& c : cases) {
    const std::string error = FirstError(Run(alice_, query, {{"size", c.value}}));
    // Compares only whether the range error appears. A value in range may still fail for some
    // other reason without failing this test.
    EXPECT_EQ(error.find("out of range") == std::string::npos, c.in_range)
        << c.value.dump() << ": " << error;
  }
}

// An AWSJSON value travels as a string, so the brackets inside it add nothing to the depth of the
// variables around it. The text within needs its own depth check.
TEST_F(HostileQueryTest, DeepJsonInsideAnAwsJsonTextIsRefused) {
  const std::string query =
      "mutation ($custom: AWSJSON) { submitRequest(requesterName: \"Ada\", status: \"closed\", "
      "customFieldsJson: "
      "$custom) { id } }";
  const std::string error = FirstError(Run(alice_, query, {{"custom", Nested(100000)}}));
  EXPECT_NE(error.find("at most 64 levels"), std::string::npos) << error;
  // The same mutation with shallow JSON passes, so the refusal above was due to depth alone.
  EXPECT_EQ(FirstError(Run(alice_, query, {{"custom", R"({"a":[1,2]})"}})), "");
}

TEST_F(HostileQueryTest, RepeatingListsUnderAliasesIsRefusedAsTooExpensive) {
  // The same field thirty times over, as an attacker would ask for it.
  std::string fields;
  // Thirty aliases of one field are thirty separate selections, and each is counted for every
  // record.
  for (int i = 0; i < 30; ++i) fields += "f" + std::to_string(i) + ": sourceText ";
  std::string greedy = "query {";
  // By the counting in the QueryCost test each list costs 1 + 1000 + 30 * 1000 = 31001, so twenty
  // of them come to 620020.
  for (int i = 0; i < 20; ++i) {
    greedy += " a" + std::to_string(i) + ": listRequests(limit: 1000) { items { " + fields + "} }";
  }
  greedy += " }";
  const json answer = Run(Auditor(), greedy);
  ASSERT_TRUE(answer.contains("errors"));
  EXPECT_EQ(answer["errors"][0]["errorType"], "QueryTooExpensive");
  // The refusal covers the whole query: no partial data is returned beside the error.
  EXPECT_TRUE(answer["data"].is_null());

  // A limit given through a variable counts the same; a normal full page passes.
  const json by_variable = Run(Auditor(),
                               "query ($n: Int) { a: listRequests(limit: $n) { items { " + fields +
                                   "} } b: listRequests(limit: $n) { items { " + fields + "} } }",
                               {{"n", 100000}});
  // The limit of 100000 counts as 1000, so the two lists cost 62002 and stay within what is
  // allowed.
  EXPECT_FALSE(by_variable.contains("errors")) << by_variable.dump();
  // Twelve such lists cost 372012 and are refused. With n = 10 the same text costs 12 * (1 + 10 +
  // 300) = 3732 and passes, so the decision depends on the variable's value and not on the shape
  // of the query.
  std::string many = "query ($n: Int) {";
  for (int i = 0; i < 12; ++i)
    many += " a" + std::to_string(i) + ": listRequests(limit: $n) { items { " + fields + "} }";
  many += " }";
  EXPECT_EQ(Run(Auditor(), many, {{"n", 100000}})["errors"][0]["errorType"], "QueryTooExpensive");
  EXPECT_EQ(Run(Auditor(), many, {{"n", 10}}).contains("errors"), false);
}

}  // namespace
}  // namespace tavrimo::testing
