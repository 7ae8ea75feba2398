/*
 * Builds the server's protocol messages as JSON text. Except for the fixed keep-alive text, each
 * builder assembles a json value and serialises it through Dump; both error forms take their
 * payload from Errors.
 */
#include "realtime/messages.h"

namespace tavrimo::realtime {
namespace {

using nlohmann::json;

json Errors(std::string_view error_type, std::string_view message) {
  // json::array keeps this a list even with one entry; nlohmann turns a plain brace list into an
  // object when its elements are all pairs with a string first.
  return json{{"errors", json::array({json{{"errorType", error_type}, {"message", message}}})}};
}

/// Never throws on text that is not UTF-8 (such bytes are replaced).
std::string Dump(const json& value) {
  // An indent of -1 gives compact text on one line.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string ConnectionAckMessage() {
  return Dump(json{{"type", "connection_ack"},
                   {"payload", {{"connectionTimeoutMs", kConnectionTimeoutMs}}}});
}

std::string KeepAliveMessage() { return R"({"type":"ka"})"; }

std::string StartAckMessage(std::string_view id) {
  return Dump(json{{"type", "start_ack"}, {"id", id}});
}

std::string CompleteMessage(std::string_view id) {
  return Dump(json{{"type", "complete"}, {"id", id}});
}

std::string DataMessage(std::string_view id, std::string_view field, json item) {
  json data = json::object();
  data[std::string(field)] = std::move(item);
  return Dump(json{{"type", "data"}, {"id", id}, {"payload", {{"data", std::move(data)}}}});
}

std::string ErrorMessage(std::string_view id, std::string_view error_type,
                         std::string_view message) {
  json out{{"type", "error"}, {"payload", Errors(error_type, message)}};
  if (!id.empty()) out["id"] = id;
  return Dump(out);
}

std::string ConnectionErrorMessage(std::string_view error_type, std::string_view message) {
  return Dump(json{{"type", "connection_error"}, {"payload", Errors(error_type, message)}});
}

}  // namespace tavrimo::realtime
