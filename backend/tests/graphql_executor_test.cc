// The executor's shaping of resolver answers: aliases, repeated fields, __typename, AWSJSON,
// missing fields, related lists (which need the parent record intact) and error paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphql/executor.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

// Only the two models are declared. The root fields the queries use, such as `listParents` and
// `getParent`, are generated from `@model`.
constexpr const char* kSdl =
    "type Parent @model { id: ID! name: String tags: [String] meta: AWSJSON "
    "kids: [Kid] @hasMany(references: [\"parentId\"]) }\n"
    "type Kid @model { id: ID! parentId: ID! label: String }";

// Answers listParents with fixed rows and each parent's kids from its id; a parent whose id is
// "broken" fails its related list.
class FakeResolver : public FieldResolver {
 public:
  // Served as they stand, including keys the schema does not know, so dropping those is left to
  // the executor. Set this before calling Run.
  json rows = json::array();
  std::vector<std::string> relation_parents;  // ids of the parents the related lists were read for

  Result<json> ResolveRoot(const RootCall& call) override {
    // The one root field that fails; any other name gets the rows.
    if (call.field.name == "getParent") return Error::NotFound("no such parent");
    return json{{"items", rows}, {"nextToken", "tok"}};
  }
  Result<json> ResolveRelation(const ModelInfo&, const ModelRelation& relation, const json& parent,
                               const json&) override {
    EXPECT_EQ(relation.field, "kids");
    // The fallback text turns a parent that has lost its id into a visibly wrong label, "kid of
    // <missing>", instead of an exception.
    const std::string id = parent.value("id", std::string("<missing>"));
    // Recorded before the "broken" check, so a failing parent is listed too.
    relation_parents.push_back(id);
    if (id == "broken") return Error::Forbidden("kids are private");
    return json{
        {"items", json::array({{{"id", "k-" + id}, {"parentId", id}, {"label", "kid of " + id}}})},
        {"nextToken", nullptr}};
  }
};

// GoogleTest builds a new fixture for each test, so rows and recorded parents never carry over
// from one test to the next.
class ExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto built = Schema::Build(kSdl);
    ASSERT_TRUE(built.ok()) << built.error().message;
    schema_ = std::move(built).value();
  }
  // Returns the whole response: `data`, plus `errors` when something failed. The executor works on
  // the schema held by the fixture, which outlives it.
  json Run(const std::string& query, ExecuteOptions options = {}) {
    Executor executor(*schema_, options);
    return executor.Execute(json{{"query", query}}, resolver_);
  }

  std::shared_ptr<const Schema> schema_;
  FakeResolver resolver_;
};

// The two rows differ where shaping has to decide. `meta` is an object in the first and must be
// turned into a JSON string, while in the second it is already a string and must not be encoded
// again. The second also has no `name`, which must come out as null under all three of its keys,
// and `secret` was not selected and must vanish.
TEST_F(ExecutorTest, ShapesEveryRowBySelection) {
  resolver_.rows = json::array({
      {{"id", "p1"}, {"name", "One"}, {"tags", {"a", "b"}}, {"meta", {{"x", 1}}}, {"secret", "s"}},
      {{"id", "p2"}, {"tags", nullptr}, {"meta", "{\"y\":2}"}},
  });
  const json out =
      Run("{ listParents { items { id first: name again: name name tags meta __typename } "
          "nextToken __typename } }");
  // JSON objects compare by key here, so this fixes the keys and values but not the order in which
  // fields are written.
  const json expected = {{"data",
                          {{"listParents",
                            {{"items", json::array({{{"id", "p1"},
                                                     {"first", "One"},
                                                     {"again", "One"},
                                                     {"name", "One"},
                                                     {"tags", {"a", "b"}},
                                                     {"meta", "{\"x\":1}"},
                                                     {"__typename", "Parent"}},
                                                    {{"id", "p2"},
                                                     {"first", nullptr},
                                                     {"again", nullptr},
                                                     {"name", nullptr},
                                                     {"tags", nullptr},
                                                     {"meta", "{\"y\":2}"},
                                                     {"__typename", "Parent"}}})},
                             {"nextToken", "tok"},
                             {"__typename", "ModelParentConnection"}}}}}};
  EXPECT_EQ(out, expected);
}

// Covers rows whose selection holds nothing but scalars. The records place unwanted keys before,
// between and after the wanted ones ("aaa", "mmm", "zzz"), leave out wanted ones, or carry their
// own `__typename`, which must give way to the schema's type name.
TEST_F(ExecutorTest, PlainScalarSelectionsKeepOnlyWhatWasAskedFor) {
  struct Case {
    std::string items;
    json record;
    json expected;
  };
  const std::vector<Case> cases = {
      {"id name",
       {{"aaa", 1}, {"id", "p1"}, {"mmm", 2}, {"name", "One"}, {"zzz", 3}},
       {{"id", "p1"}, {"name", "One"}}},
      {"name id", {{"id", "p1"}}, {{"id", "p1"}, {"name", nullptr}}},
      {"id __typename",
       {{"__typename", "Forged"}, {"id", "p1"}, {"secret", "s"}},
       {{"__typename", "Parent"}, {"id", "p1"}}},
      {"zkind: __typename akind: __typename id",
       {{"id", "p1"}, {"name", "One"}},
       {{"akind", "Parent"}, {"id", "p1"}, {"zkind", "Parent"}}},
      {"id id name", {{"id", "p1"}, {"name", nullptr}}, {{"id", "p1"}, {"name", nullptr}}},
      {"name", json::object(), {{"name", nullptr}}},
  };
  for (const auto& c : cases) {
    // The same record is served twice, so shaping the first row must leave nothing behind that
    // changes the second.
    resolver_.rows = json::array({c.record, c.record});
    const json out = Run("{ listParents { items { " + c.items + " } } }");
    ASSERT_FALSE(out.contains("errors")) << c.items << out.dump();
    EXPECT_EQ(out["data"]["listParents"]["items"], json::array({c.expected, c.expected}))
        << c.items;
  }
}

// A related list is looked up by the parent's id. If shaping took `id` or `name` out of the record
// before `kids` was resolved, the resolver would see a parent without an id, so the lists are
// asked for after, before and between the scalar fields.
TEST_F(ExecutorTest, RelatedListsSeeTheWholeParentWhateverTheFieldOrder) {
  resolver_.rows = json::array({{{"id", "p1"}, {"name", "One"}}, {{"id", "p2"}, {"name", "Two"}}});
  // The last selection never asks for `id`, yet the resolver must still receive it. It also reads
  // `kids` twice, once under an alias.
  for (const std::string items :
       {"id name kids { items { label } }", "kids { items { label } } id name",
        "name kids { items { label parentId } } alias: kids { items { id } }"}) {
    resolver_.relation_parents.clear();
    const json out = Run("{ listParents { items { " + items + " } } }");
    ASSERT_FALSE(out.contains("errors")) << items << out.dump();
    const json& rows = out["data"]["listParents"]["items"];
    ASSERT_EQ(rows.size(), 2u) << items;
    EXPECT_EQ(rows[0]["kids"]["items"][0]["label"], "kid of p1") << items;
    EXPECT_EQ(rows[1]["kids"]["items"][0]["label"], "kid of p2") << items;
    EXPECT_EQ(rows[1]["name"], "Two") << items;
    // Only the first and last entries are checked, because the number of calls depends on the
    // selection: the aliased one asks for two lists per parent.
    EXPECT_EQ(resolver_.relation_parents.front(), "p1") << items;
    EXPECT_EQ(resolver_.relation_parents.back(), "p2") << items;
  }
}

// One row's related list fails while its neighbours succeed. The error must name the exact row and
// field, and the damage must stop at that row's `kids`.
TEST_F(ExecutorTest, ErrorsCarryTheFullPath) {
  struct Case {
    std::string name;
    std::vector<std::string> ids;
    // With 200 the three parents stay well below the cap. With 2, the lists of p1 and p2 are read
    // and the third is refused, which is why the expected path holds index 2.
    std::size_t max_relation_calls;
    json expected_path;
    std::string expected_message;
  };
  const std::vector<Case> cases = {
      {"failing related list",
       {"p1", "broken", "p3"},
       200,
       json::array({"listParents", "items", 1, "kids"}),
       "kids are private"},
      {"related list cap",
       {"p1", "p2", "p3"},
       2,
       json::array({"listParents", "items", 2, "kids"}),
       "Too many related lists in one request"},
  };
  for (const auto& c : cases) {
    resolver_.rows = json::array();
    for (const auto& id : c.ids) resolver_.rows.push_back({{"id", id}});
    ExecuteOptions options;
    options.max_relation_calls = c.max_relation_calls;
    const json out = Run("{ listParents { items { id kids { items { id } } } } }", options);
    ASSERT_EQ(out["errors"].size(), 1u) << c.name << out.dump();
    EXPECT_EQ(out["errors"][0]["path"], c.expected_path) << c.name;
    EXPECT_EQ(out["errors"][0]["message"], c.expected_message) << c.name;
    // Both cases share this type: a Forbidden answer from the resolver and the executor's own cap
    // are reported alike.
    EXPECT_EQ(out["errors"][0]["errorType"], "Unauthorized") << c.name;
    EXPECT_EQ(out["errors"][0]["locations"][0]["line"], 1) << c.name;
    const json& rows = out["data"]["listParents"]["items"];
    ASSERT_EQ(rows.size(), 3u) << c.name;
    // The third path element is the row index, so the same value tells which row must have null
    // `kids`; the others must have a list, including those after the failure.
    const std::size_t failed = c.expected_path[2].get<std::size_t>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]["id"], c.ids[i]) << c.name;
      EXPECT_EQ(rows[i]["kids"].is_null(), i == failed) << c.name << " row " << i;
    }
  }
}

// `missing` is an alias of the failing `getParent`. The error path and the null both use the
// alias, and the second root field is still resolved.
TEST_F(ExecutorTest, RootErrorsNullOnlyTheirOwnKey) {
  resolver_.rows = json::array({{{"id", "p1"}}});
  const json out = Run("{ missing: getParent(id: \"x\") { id } listParents { items { id } } }");
  ASSERT_EQ(out["errors"].size(), 1u) << out.dump();
  EXPECT_EQ(out["errors"][0]["path"], json::array({"missing"}));
  EXPECT_EQ(out["errors"][0]["errorType"], "NotFound");
  EXPECT_TRUE(out["data"]["missing"].is_null());
  EXPECT_EQ(out["data"]["listParents"]["items"][0]["id"], "p1");
}

// Calls Complete directly on a ready value, with no root field being resolved. The document is
// only parsed, so `onCreateParent` merely supplies a selection set.
TEST_F(ExecutorTest, CompleteShapesAPayloadWithoutTouchingIt) {
  Executor executor(*schema_);
  const json record = {{"id", "p1"}, {"name", "One"}, {"meta", {{"x", 1}}}};
  auto document =
      ParseDocument("subscription { onCreateParent { name meta } }", ParseLimits{}, nullptr);
  ASSERT_TRUE(document.ok());
  // A reference into the parsed document, which therefore has to stay alive until Complete
  // returns.
  const auto& selections = document->operations[0].selections[0].selections;
  std::vector<GraphQLError> errors;
  std::size_t relation_calls = 0;
  // The caller supplies the path so far, the error list and the counter of related lists; no
  // `kids` are selected here, so the resolver is not asked.
  const json shaped =
      executor.Complete(record, TypeRef{"Parent"}, selections, json::object(), resolver_,
                        json::array({"onCreateParent"}), errors, relation_calls);
  EXPECT_EQ(shaped, json({{"name", "One"}, {"meta", "{\"x\":1}"}}));
  EXPECT_EQ(record["name"], "One");  // the caller's value is left as it was
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace tavrimo::graphql
