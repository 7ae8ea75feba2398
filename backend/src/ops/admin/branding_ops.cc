// getBrandingUploadUrl: an administrator uploads a logo or header image for the agency's
// letters and public portal. The server checks the request, chooses the key itself (under the
// caller's agency, never from client text) and answers an upload address bound to the declared
// type and size together with the stable public address the image will be served at.

#include <cmath>
#include <cstdint>
#include <optional>

#include "branding/branding_assets.h"
#include "core/uuid.h"
#include "ops/admin/admin_support.h"
#include "ops/registrations.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

/// The declared size when it is a whole number; JSON numbers such as 12.0 count as whole.
std::optional<std::int64_t> WholeSizeArg(const json& args) {
  const auto it = args.find("size");
  if (it == args.end()) return std::nullopt;
  if (it->is_number_integer()) {
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX) return INT64_MAX;
    return it->get<std::int64_t>();
  }
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

Result<json> GetBrandingUploadUrl(OpEnv& env, const json& args) {
  if (env.caller.tenant_id.empty()) return Error::Forbidden("not authorized");
  auto upload = branding::CheckImageUpload(TextArg(args, "kind"), TextArg(args, "contentType"),
                                           WholeSizeArg(args));
  if (!upload) return upload.error();
  const std::string key = branding::ImageObjectKey(*upload, NewUuid());
  const std::string origin = env.uploads.PublicOrigin();
  if (origin.empty()) return Error::Internal("object storage is not configured");
  auto url =
      env.uploads.PresignTypedPut(env.caller.tenant_id, key, upload->content_type, upload->size);
  if (!url) return url.error();
  const json answer = {
      {"url", *url},
      {"publicUrl", origin + branding::PublicImagePath(env.caller.tenant_id, key)},
      {"key", env.caller.tenant_id + "/" + key},
      {"contentType", upload->content_type},
      {"size", upload->size},
  };
  return json(answer.dump());
}

}  // namespace

void RegisterBrandingOps(OpRegistry& registry) {
  registry.Add("getBrandingUploadUrl", GetBrandingUploadUrl);
}

}  // namespace tavrimo::ops
