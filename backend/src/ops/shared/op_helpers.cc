/*
 * Loads and checks records within the caller's tenant and normalizes text and arguments for the
 * operations.
 */
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

Result<nlohmann::json> LoadInTenant(OpEnv& env, std::string_view model, const std::string& id) {
  auto record = env.models.Get(env.Model(model), env.caller.tenant_id, id);
  if (!record) return record.error();
  // A store failure and a missing record are separate results: the outer check passes the error
  // on, this one reports NotFound.
  if (!*record) return Error::NotFound(std::string(model) + " not found: " + id);
  return **record;
}

Status RequireInTenant(OpEnv& env, std::string_view model, const nlohmann::json& id) {
  if (id.is_null()) return Status::Ok();
  if (!id.is_string()) return Error::InvalidArgument(std::string(model) + " id must be text");
  auto record = LoadInTenant(env, model, id.get<std::string>());
  if (!record) return record.error();
  return Status::Ok();
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::string CutUtf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  // The byte at `end` is the first one dropped, and it exists because the text is longer than the
  // limit. For "aé" (three bytes) cut at 2, that byte continues the é, so `end` steps back to 1
  // and "a" remains.
  std::size_t end = max_bytes;
  // Continuation bytes look like 10xxxxxx: step back to the start of the sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

std::string TextArg(const nlohmann::json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace tavrimo::ops
