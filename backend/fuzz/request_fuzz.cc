// libFuzzer target: any bytes as a GraphQL request body or a realtime message. Bodies go
// through the same bounded JSON reading as the server's, then preparation (parse, validation,
// variable coercion, cost) against the schema; a realtime `start` payload's query and filter go
// through the subscription parser. Nothing may crash, however deep or badly encoded the input.
// Built only with clang (see backend/CMakeLists.txt):
//   ./request_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json_text.h"
#include "graphql/executor.h"
#include "graphql/schema.h"
#include "realtime/subscription_document.h"
#include "realtime/subscription_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto body = tavrimo::ParseUntrustedJson(text);
  if (!body.ok()) return 0;
  static const auto schema = tavrimo::graphql::EmbeddedSchema();
  static const tavrimo::graphql::Executor executor(*schema);
  std::vector<tavrimo::graphql::GraphQLError> errors;
  (void)executor.Prepare(*body, errors);
  for (const auto& error : errors) (void)error.ToJson().dump();

  if (body->is_object()) {
    if (auto query = body->find("query"); query != body->end() && query->is_string()) {
      (void)tavrimo::realtime::ParseSubscriptionDocument(query->get<std::string>());
    }
    if (auto variables = body->find("variables");
        variables != body->end() && variables->is_object()) {
      if (auto filter = variables->find("filter"); filter != variables->end()) {
        (void)tavrimo::realtime::SubscriptionFilter::Parse(*filter);
      }
    }
  }
  return 0;
}
