// libFuzzer target: any bytes as a request document, parsed and (when it parses) checked
// by the schema's validator. Built only with clang (see backend/CMakeLists.txt):
//   ./graphql_parser_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphql/parser.h"
#include "graphql/schema.h"
#include "graphql/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = tavrimo::graphql::ParseDocument(text);
  if (document.ok()) {
    static const auto schema = tavrimo::graphql::EmbeddedSchema();
    (void)tavrimo::graphql::ValidateDocument(*schema, *document);
  }
  return 0;
}
