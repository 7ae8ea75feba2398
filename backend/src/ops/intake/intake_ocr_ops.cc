// Text recognition at intake: the interface asks for an upload address, puts the scanned file
// there, then asks for its text with the token it got. The token names the upload; uploads are
// kept per agency, so a token is of no use to another agency.

#include "ops/registrations.h"
#include "ops/shared/op_helpers.h"
#include "store/ids.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

constexpr std::int64_t kMaxOcrUploadBytes = 8 * 1024 * 1024;  // the intake screen's own limit
constexpr std::size_t kMaxRecognizedText = 200000;
constexpr std::size_t kTokenHexLength = 32;

std::string UploadKey(const std::string& token) { return "intake/ocr/" + token; }

bool IsToken(const std::string& token) {
  return token.size() == kTokenHexLength &&
         token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

Result<json> GetIntakeOcrUploadUrl(OpEnv& env, const json& args) {
  if (TextArg(args, "op") != "sign") return Error::InvalidArgument("op must be sign");
  const json size = args.value("size", json(nullptr));
  if (!size.is_number_integer() || size.get<std::int64_t>() <= 0)
    return Error::InvalidArgument("size must be a positive number of bytes");
  if (size.get<std::int64_t>() > kMaxOcrUploadBytes) {
    return Error::InvalidArgument("file too large for text recognition (at most 8 MB)");
  }
  const std::string token = store::RandomHex(kTokenHexLength / 2);
  auto grant = env.uploads.PresignPut(env.caller.tenant_id, UploadKey(token), "application/pdf",
                                      size.get<std::int64_t>(), std::nullopt);
  if (!grant) return grant.error();
  return json(json{{"url", grant->url}, {"token", token}}.dump());
}

Result<json> OcrIntakeArtifact(StagedEnv& env, const json& args) {
  if (TextArg(args, "op") != "ocr") return Error::InvalidArgument("op must be ocr");
  const std::string token = TextArg(args, "token");
  if (!IsToken(token)) return Error::InvalidArgument("unknown OCR token");
  // Slow (seconds per page): runs with no store lock held.
  auto text = env.services.ocr.Recognize(env.caller.tenant_id, UploadKey(token));
  if (!text) return text.error();
  // The engine's text is UTF-8; a stray invalid byte is replaced rather than failing the answer.
  const json answer = {{"text", CutUtf8(*text, kMaxRecognizedText)}};
  return json(answer.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace

void RegisterIntakeOcrOps(OpRegistry& registry) {
  registry.Add("getIntakeOcrUploadUrl", GetIntakeOcrUploadUrl);
  registry.AddStaged("ocrIntakeArtifact", OcrIntakeArtifact);
}

}  // namespace tavrimo::ops
