/*
 * Feeds fixed subscription texts, filters, upgrade requests and credentials to the realtime
 * functions and compares the results with expected values. No socket is opened: the functions are
 * called directly, so a failure points at a single stage. The stages are parsing the document and
 * cutting an event down to its selection, matching an event against a filter, reading and judging
 * the handshake's credentials, and building outgoing JSON. The tests share no state, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <map>

#include "objects/encoding.h"
#include "realtime/connection_auth.h"
#include "realtime/messages.h"
#include "realtime/subscription_document.h"
#include "realtime/subscription_filter.h"

namespace tavrimo::realtime {
namespace {

using nlohmann::json;

// Turns standard Base64 into the URL alphabet without padding. The result goes into a WebSocket
// protocol name, which HTTP limits to token characters, and '=' and '/' are not among them.
std::string Base64Url(std::string_view text) {
  std::string out = objects::Base64Encode(text);
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return out;
}

// Flattens the top-level fields to "response key=name" strings, so one comparison covers aliases,
// names and order. For example, `kind: type` gives "kind=type".
std::vector<std::string> Keys(const SubscriptionDocument& document) {
  std::vector<std::string> keys;
  for (const auto& field : document.fields) keys.push_back(field.response_key + "=" + field.name);
  return keys;
}

TEST(RealtimeSubscriptionDocumentTest, ReadsTheRootFieldAndItsTopLevelSelection) {
  const char* kClientText =
      "subscription($filter: ModelSubscriptionDeskEventFilterInput) { "
      "onCreateDeskEvent(filter: $filter) { type occurredAt actor requestId workOrderId "
      "fileNodeId appealId deepLink payloadJson __typename } }";
  auto document = ParseSubscriptionDocument(kClientText);
  ASSERT_TRUE(document.ok()) << document.error().message;
  EXPECT_EQ(document->root_field, "onCreateDeskEvent");
  // `__typename` counts as an ordinary field: nine event fields plus that one make ten.
  EXPECT_EQ(document->fields.size(), 10u);
  EXPECT_EQ(document->fields.back().name, "__typename");

  // Braces that are not syntax must not close a selection: one sits inside the string "a } b",
  // another in the trailing comment. Commas only separate, the alias `desk` becomes the response
  // key, and `nested` is listed once without its inner fields.
  auto tricky = ParseSubscriptionDocument(
      "# leading comment\nsubscription OnDesk @live { desk: onCreateDeskEvent "
      "(filter: {type: {eq: \"a } b\"}}) {\n type,\n  kind: type\n nested { a { b } } # x }\n } }");
  ASSERT_TRUE(tricky.ok()) << tricky.error().message;
  EXPECT_EQ(tricky->root_response_key, "desk");
  EXPECT_EQ(Keys(*tricky), (std::vector<std::string>{"type=type", "kind=type", "nested=nested"}));

  // The shorthand form with no operation keyword is accepted too, although an explicit query is
  // refused in the next test.
  EXPECT_TRUE(ParseSubscriptionDocument("{ onCreateDeskEvent { type } }").ok());
}

TEST(RealtimeSubscriptionDocumentTest, RefusesWhatItCannotServe) {
  // The rows cover an empty text, the two other operation kinds, a missing and an empty selection,
  // a fragment spread, a second root field, an unclosed brace and a second operation.
  for (const char* text : {
           "",
           "query { listRequests { items { id } } }",
           "mutation { createDeskEvent(input: {}) { id } }",
           "subscription { onCreateDeskEvent }",
           "subscription { onCreateDeskEvent { } }",
           "subscription { onCreateDeskEvent { ...Fields } }",
           "subscription { onCreateDeskEvent { type } onCreateRequest { id } }",
           "subscription { onCreateDeskEvent { type }",
           "subscription { onCreateDeskEvent { type } } subscription { x { y } }",
       }) {
    auto result = ParseSubscriptionDocument(text);
    EXPECT_FALSE(result.ok()) << text;
  }
}

TEST(RealtimeSubscriptionDocumentTest, SelectionKeepsOnlyTheAskedFields) {
  auto document = ParseSubscriptionDocument(
      "subscription { onCreateDeskEvent { type link: deepLink missing __typename } }");
  ASSERT_TRUE(document.ok());
  const json event = {{"type", "work-order-routed"},
                      {"deepLink", "/requests/r1"},
                      {"tenantId", "t1"},
                      {"payloadJson", "{\"secret\":1}"}};
  // The alias renames the key, a field the event lacks comes back as null instead of vanishing,
  // and `__typename` is taken from the third argument. The unrequested tenantId and payloadJson
  // must not get through.
  EXPECT_EQ(ApplySelection(document->fields, event, "DeskEvent"),
            (json{{"type", "work-order-routed"},
                  {"link", "/requests/r1"},
                  {"missing", nullptr},
                  {"__typename", "DeskEvent"}}));
}

TEST(RealtimeSubscriptionFilterTest, EvaluatesEqNeInAndOrLists) {
  // The event has no appealId, so the last row below shows that `eq` null matches an absent field.
  const json event = {{"type", "appeal-received"}, {"requestId", "r1"}};
  const std::map<std::string, bool> cases = {
      {R"(null)", true},
      {R"({})", true},
      {R"({"type":{"eq":"appeal-received"}})", true},
      {R"({"type":{"eq":"other"}})", false},
      {R"({"type":{"ne":"other"}})", true},
      {R"({"requestId":{"in":["r2","r1"]}})", true},
      {R"({"requestId":{"notIn":["r1"]}})", false},
      {R"({"or":[{"type":{"eq":"x"}},{"requestId":{"eq":"r1"}}]})", true},
      {R"({"and":[{"type":{"eq":"appeal-received"}},{"requestId":{"eq":"r2"}}]})", false},
      {R"({"appealId":{"eq":null}})", true},
  };
  for (const auto& [text, expected] : cases) {
    auto filter = SubscriptionFilter::Parse(json::parse(text));
    ASSERT_TRUE(filter.ok()) << text << ": " << filter.error().message;
    EXPECT_EQ(filter->Matches(event), expected) << text;
  }
  // A malformed filter has to fail at parse time. The rows are an unknown operator, a bare value
  // in place of an operator object, `and` and `in` without a list, and a filter that is not an
  // object.
  for (const char* bad : {R"({"type":{"beginsWith":"a"}})", R"({"type":"a"})",
                          R"({"and":{"type":{"eq":"a"}}})", R"({"type":{"in":"a"}})", R"([1])"}) {
    EXPECT_FALSE(SubscriptionFilter::Parse(json::parse(bad)).ok()) << bad;
  }
}

// Builds an HTTP/1.1 GET, which Beast writes as version 11. `insert` adds one header line per
// value, where `set` would replace the line before it.
http::Request Upgrade(const std::string& target, const std::vector<std::string>& protocols) {
  http::Request request{http::beast_http::verb::get, target, 11};
  for (const auto& value : protocols) {
    request.insert(http::beast_http::field::sec_websocket_protocol, value);
  }
  return request;
}

TEST(RealtimeHandshakeOfferTest, FindsGraphqlWsAndDecodesTheHeaderProtocol) {
  // The non-ASCII letter checks that UTF-8 bytes survive the Base64 round trip.
  const json auth = {{"Authorization", "tok-ü"}, {"host", "127.0.0.1:8787"}};
  auto offer = ReadHandshakeOffer(
      Upgrade("/graphql/realtime", {"graphql-ws, header-" + Base64Url(auth.dump())}));
  EXPECT_TRUE(offer.graphql_ws);
  EXPECT_EQ(offer.authorization, auth);

  // The older query-string form, standard base64.
  auto legacy = ReadHandshakeOffer(
      Upgrade("/graphql/realtime?header=" + objects::Base64Encode(auth.dump()) + "&payload=e30%3D",
              {"graphql-ws"}));
  EXPECT_EQ(legacy.authorization, auth);

  // A similar protocol name must not count as graphql-ws, and a header value that is not Base64
  // leaves the credentials null instead of failing the call.
  auto none =
      ReadHandshakeOffer(Upgrade("/graphql/realtime", {"graphql-transport-ws", "header-!!"}));
  EXPECT_FALSE(none.graphql_ws);
  EXPECT_TRUE(none.authorization.is_null());
}

class TableVerifier : public auth::TokenVerifier {
 public:
  Result<auth::Claims> Verify(std::string_view token) override {
    if (token != "good") return Error::Unauthorized("bad token");
    auth::Claims claims;
    claims.sub = "u1";
    claims.tenant_id = "t1";
    return claims;
  }
};

TEST(RealtimeAuthorizerTest, StaffTokenOrApiKeyElseUnauthorized) {
  Authorizer authorizer(std::make_shared<TableVerifier>(),
                        [](std::string_view key) { return key == "da2-public"; });
  auto staff = authorizer.Authorize({{"authorization", "good"}, {"host", "h"}});
  ASSERT_TRUE(staff.ok());
  EXPECT_EQ(staff->kind, auth::CallerKind::kStaff);
  EXPECT_EQ(staff->claims.tenant_id, "t1");

  auto public_client = authorizer.Authorize({{"x-api-key", "da2-public"}, {"host", "h"}});
  ASSERT_TRUE(public_client.ok());
  EXPECT_EQ(public_client->kind, auth::CallerKind::kApiKey);

  // The rows are no credentials, an empty object, a wrong token, an unknown key and a token that
  // is not a string. The last must give the same unauthorized error, not a JSON type exception.
  for (const json& bad : {json(nullptr), json::object(), json{{"Authorization", "forged"}},
                          json{{"x-api-key", "guess"}}, json{{"Authorization", 7}}}) {
    auto result = authorizer.Authorize(bad);
    ASSERT_FALSE(result.ok()) << bad.dump();
    EXPECT_EQ(result.error().code, ErrorCode::kUnauthorized);
  }
  // With no key check supplied, even the key accepted above is refused.
  Authorizer no_keys(std::make_shared<TableVerifier>(), nullptr);
  EXPECT_FALSE(no_keys.Authorize({{"x-api-key", "da2-public"}}).ok());
}

TEST(RealtimeMessagesTest, ShapesFollowTheProtocol) {
  // Both sides are parsed before comparing, so key order and spacing do not matter.
  EXPECT_EQ(json::parse(ConnectionAckMessage()),
            json::parse(R"({"type":"connection_ack","payload":{"connectionTimeoutMs":300000}})"));
  EXPECT_EQ(
      json::parse(DataMessage("s1", "onCreateDeskEvent", {{"type", "x"}})),
      json::parse(
          R"({"type":"data","id":"s1","payload":{"data":{"onCreateDeskEvent":{"type":"x"}}}})"));
  EXPECT_EQ(
      json::parse(ErrorMessage("s1", error_type::kUnauthorized, "no")),
      json::parse(
          R"({"type":"error","id":"s1","payload":{"errors":[{"errorType":"UnauthorizedException","message":"no"}]}})"));
  // An empty id is left out of the message, not sent as an empty string.
  EXPECT_FALSE(json::parse(ErrorMessage("", error_type::kBadRequest, "x")).contains("id"));
}

}  // namespace
}  // namespace tavrimo::realtime
