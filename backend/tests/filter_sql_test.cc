/*
 * Compiles JSON filter trees into SQL conditions and checks that values leave the SQL text as `?`
 * and come back in a separate list, in placeholder order. The first test compares whole strings
 * and parameter lists, the second looks at list fields and booleans, and the last at filters that
 * must be refused. The trees are compiled against two models of the embedded schema, so their
 * field names have to exist there.
 */
#include "store/filter_sql.h"

#include <gtest/gtest.h>

namespace tavrimo::store {
namespace {

using json = nlohmann::json;

const graphql::ModelInfo& Requester() { return *graphql::EmbeddedSchema()->FindModel("Requester"); }
const graphql::ModelInfo& FileNode() { return *graphql::EmbeddedSchema()->FindModel("FileNode"); }

struct FilterCase {
  const char* name;
  json filter;
  const char* sql;
  // One entry for each `?`, left to right. `beginsWith` lists "ab" twice because its SQL uses the
  // value once for the length and once for the comparison.
  std::vector<db::Value> params;
};

TEST(CompileFilter, TurnsTreesIntoPlaceholders) {
  // A null filter must give TRUE, so that the text still works as a condition, and `ne` must also
  // match rows where the column is NULL.
  const std::vector<FilterCase> cases = {
      {"empty", nullptr, "TRUE", {}},
      {"eq", {{"email", {{"eq", "a@x"}}}}, "((\"email\" = ?))", {std::string("a@x")}},
      {"tenant_column", {{"tenantId", {{"eq", "t"}}}}, "((\"tenant_id\" = ?))", {std::string("t")}},
      {"and_or",
       {{"and", json::array({{{"tenantId", {{"eq", "t"}}}},
                             {{"or", json::array({{{"email", {{"eq", "e"}}}},
                                                  {{"phone", {{"eq", "p"}}}}})}}})}},
       "((((\"tenant_id\" = ?)) AND ((((\"email\" = ?)) OR ((\"phone\" = ?))))))",
       {std::string("t"), std::string("e"), std::string("p")}},
      {"not_ne",
       {{"not", {{"phone", {{"ne", "1"}}}}}},
       "(NOT ((((\"phone\" IS NULL OR \"phone\" <> ?)))))",
       {std::string("1")}},
      {"between_in_order",
       {{"requestCount", {{"between", {3, 5}}}}},
       "(((\"requestCount\" >= ? AND \"requestCount\" <= ?)))",
       {std::int64_t{3}, std::int64_t{5}}},
      {"begins",
       {{"email", {{"beginsWith", "ab"}}}},
       "((substr(\"email\", 1, length(?)) = ?))",
       {std::string("ab"), std::string("ab")}},
      {"exists", {{"notes", {{"attributeExists", true}}}}, "((\"notes\" IS NOT NULL))", {}},
      {"eq_null", {{"notes", {{"eq", nullptr}}}}, "((\"notes\" IS NULL))", {}},
  };
  for (const auto& c : cases) {
    auto sql = CompileFilter(Requester(), c.filter);
    ASSERT_TRUE(sql.ok()) << c.name << ": " << sql.error().message;
    EXPECT_EQ(sql->sql, c.sql) << c.name;
    EXPECT_EQ(sql->params, c.params) << c.name;
  }
}

TEST(CompileFilter, ListFieldsAndBooleans) {
  auto contains = CompileFilter(FileNode(), {{"exemptions", {{"contains", "87-2-b"}}}});
  ASSERT_TRUE(contains.ok());
  EXPECT_NE(contains->sql.find("json_each(\"exemptions\")"), std::string::npos);
  auto flag = CompileFilter(FileNode(), {{"piiReview", {{"eq", true}}}});
  ASSERT_TRUE(flag.ok());
  // A boolean is bound as an integer, so true arrives as 1.
  EXPECT_EQ(flag->params, std::vector<db::Value>{std::int64_t{1}});
}

TEST(CompileFilter, RefusesUnknownFieldsAndHostileShapes) {
  // Names that are not fields never reach SQL, however they are spelled.
  for (const char* field : {"nope", "email\" OR 1=1 --", "seq", "tenant_id"}) {
    // "tenant_id" is refused although it is the column written for `tenantId`: lookup goes by
    // field name, not by column.
    auto sql = CompileFilter(Requester(), {{field, {{"eq", "x"}}}});
    EXPECT_FALSE(sql.ok()) << field;
  }
  EXPECT_FALSE(CompileFilter(Requester(), {{"email", {{"like", "%"}}}}).ok());
  EXPECT_FALSE(CompileFilter(Requester(), {{"email", {{"between", {1}}}}}).ok());
  json deep = {{"email", {{"eq", "x"}}}};
  for (int i = 0; i < 20; ++i) deep = {{"not", deep}};
  // Twenty nested `not` levels around a valid condition, so only the depth can be the reason for
  // the refusal.
  EXPECT_FALSE(CompileFilter(Requester(), deep).ok());
  json wide = json::array();
  for (int i = 0; i < 200; ++i) wide.push_back({{"email", {{"eq", std::to_string(i)}}}});
  EXPECT_FALSE(CompileFilter(Requester(), {{"or", wide}}).ok());
}

}  // namespace
}  // namespace tavrimo::store
