/*
 * Checks what is derived from the GraphQL schema. The first two tests cover the schema itself,
 * both the embedded one and small ones built from text, including those that must be refused. The
 * other two pass the embedded schema on to ModelIntrospection and BuildConfigDocument and compare
 * the resulting JSON with the names and shapes a client reads.
 */
#include <gtest/gtest.h>

#include "app/config_document.h"
#include "graphql/introspection.h"
#include "graphql/schema.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

TEST(EmbeddedSchema, ExpandsModelsIndexesAndRelations) {
  auto schema = EmbeddedSchema();
  const auto* request = schema->FindModel("Request");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->plural, "Requests");
  EXPECT_NE(request->FindField("createdAt"), nullptr);
  ASSERT_NE(request->FindRelation("workOrders"), nullptr);
  EXPECT_EQ(request->FindRelation("workOrders")->reference, "requestId");
  // These root fields come from different sources, such as indexes, relations and the models' own
  // get and list operations, so a missing one points to the expansion step that failed.
  for (const char* query :
       {"listRequestsByRequester", "listEventsByRequest", "listEventsByTenant", "listFeesByRequest",
        "listFeesByTenant", "listReleasesByRequest", "listMembershipByUserId", "getRequest",
        "listRequests", "listMagicLinkSessions"}) {
    EXPECT_NE(schema->FindRootField(OperationKind::kQuery, query), nullptr) << query;
  }
  // A custom mutation replaces the generated one of the same name.
  const auto* create_file = schema->FindRootField(OperationKind::kMutation, "createFileNode");
  ASSERT_NE(create_file, nullptr);
  EXPECT_EQ(create_file->kind, RootFieldKind::kCustom);
  // The counterpart: a mutation without a custom version keeps its generated kind.
  EXPECT_EQ(schema->FindRootField(OperationKind::kMutation, "createRequester")->kind,
            RootFieldKind::kCreate);
  EXPECT_NE(schema->FindType("ModelSubscriptionDeskEventFilterInput"), nullptr);
}

// Each refused schema breaks one rule, and the valid one at the end shows that Build does not
// simply refuse everything.
TEST(Schema, RefusesBrokenAnnotations) {
  // Field b has a type that is declared nowhere.
  EXPECT_FALSE(Schema::Build("type A @model { id: ID! b: Nope }").ok());
  // The relation refers to aId, a field that B does not have.
  EXPECT_FALSE(Schema::Build("type A @model { id: ID! kids: [B] @hasMany(references: [\"aId\"]) }\n"
                             "type B @model { id: ID! }")
                   .ok());
  // The sort key repeats n, the very field that carries the index.
  EXPECT_FALSE(Schema::Build("type A @model { id: ID! n: Int @index(name: \"x\", queryField: "
                             "\"q\", sortKeyFields: [\"n\"]) }")
                   .ok());
  // Two types share one name.
  EXPECT_FALSE(Schema::Build("type A { x: Int }\ntype A { y: Int }").ok());
  EXPECT_TRUE(Schema::Build("type A @model { id: ID! name: String }").ok());
}

TEST(ModelIntrospection, DescribesWhatTheDataClientNeeds) {
  auto schema = EmbeddedSchema();
  const json doc = ModelIntrospection(*schema);
  EXPECT_EQ(doc["version"], 1);
  EXPECT_TRUE(doc["enums"].is_object());
  const json& request = doc["models"]["Request"];
  EXPECT_EQ(request["pluralName"], "Requests");
  EXPECT_EQ(request["primaryKeyInfo"]["primaryKeyFieldName"], "id");
  EXPECT_EQ(request["fields"]["workOrders"]["association"]["connectionType"], "HAS_MANY");
  EXPECT_EQ(request["fields"]["workOrders"]["association"]["associatedWith"],
            json::array({"requestId"}));
  EXPECT_EQ(request["fields"]["clockStateJson"]["type"], "AWSJSON");
  // Without this flag the loop would pass even if the model had no key attribute at all.
  bool found = false;
  for (const auto& attribute : request["attributes"]) {
    // Every key attribute must match, so giving Request a second index makes this test fail until
    // it is extended.
    if (attribute["type"] == "key") {
      EXPECT_EQ(attribute["properties"]["queryField"], "listRequestsByRequester");
      EXPECT_EQ(attribute["properties"]["fields"], json::array({"requesterId", "arrivalAt"}));
      found = true;
    }
  }
  EXPECT_TRUE(found);
  const json& allocate = doc["mutations"]["allocateDisplayId"];
  // Return types come in three shapes: a plain string for a scalar, an object with "model" for a
  // model, and an object with "nonModel" for any other type, as the checks below show.
  EXPECT_EQ(allocate["type"], "Int");
  EXPECT_EQ(allocate["arguments"]["year"]["isRequired"], true);
  EXPECT_EQ(doc["mutations"]["assembleReleasePackage"]["arguments"]["fileIds"]["isArrayNullable"],
            false);
  EXPECT_EQ(doc["mutations"]["createFileNode"]["type"], json({{"model", "FileNode"}}));
  EXPECT_EQ(doc["queries"]["getPublicRequestStatus"]["type"],
            json({{"nonModel", "PublicRequestStatus"}}));
  // An operation without arguments leaves the key out instead of holding an empty object. The
  // check uses contains because operator[] on a const json requires the key to exist.
  EXPECT_FALSE(doc["queries"]["listActiveAnnouncements"].contains("arguments"));
  EXPECT_FALSE(doc["queries"].contains("getRequest"));  // model operations are not custom ones
}

// The base address is given with a trailing slash, and the expected addresses show that joining a
// path to it must not double that slash.
TEST(ConfigDocument, PointsTheClientAtThisServer) {
  const json doc =
      app::BuildConfigDocument(*EmbeddedSchema(), "http://127.0.0.1:18100/", "da2-key");
  EXPECT_EQ(doc["version"], "1");
  EXPECT_EQ(doc["data"]["url"], "http://127.0.0.1:18100/graphql");
  EXPECT_EQ(doc["data"]["api_key"], "da2-key");
  EXPECT_EQ(doc["auth"]["user_pool_id"], "local_tavrimo");
  EXPECT_EQ(doc["custom"]["userPoolEndpoint"], "http://127.0.0.1:18100/cognito");
  // Looks at top-level keys only.
  for (const auto& [key, _] : doc.items()) EXPECT_FALSE(key.starts_with("aws_")) << key;
}

}  // namespace
}  // namespace tavrimo::graphql
