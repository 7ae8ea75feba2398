/*
 * Decides whether a content type can be previewed by comparing its bare form with a built-in list,
 * then with the types in the agency's record. Agency entries go through BareContentType too, so
 * their case and parameters don't matter.
 */
#include "ops/review/preview_types.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Entries must be in bare lower-case form, since they are compared as they stand with a converted
// type.
constexpr std::array<std::string_view, 13> kBuiltInPreviewTypes = {
    "application/pdf",
    "image/png",
    "image/jpeg",
    "text/plain",
    "text/csv",
    "application/json",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.openxmlformats-officedocument.presentationml.presentation",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "message/rfc822",
};

json ExtraTypeList(const json& tenant) {
  const auto it = tenant.find("supportedPreviewTypesJson");
  if (it == tenant.end() || !it->is_string()) return json::array();
  // Parsing doesn't throw: malformed text gives a discarded value, which is neither object nor
  // list and so ends as an empty list.
  json doc = json::parse(it->get<std::string>(), nullptr, false);
  if (doc.is_object()) {
    const auto types = doc.find("types");
    return types != doc.end() && types->is_array() ? *types : json::array();
  }
  return doc.is_array() ? doc : json::array();
}

}  // namespace

std::string BareContentType(std::string_view content_type) {
  // Without a ";" `find` gives npos and the whole text is kept. " Text/CSV ; charset=utf-8" ends
  // as "text/csv".
  std::string_view type = content_type.substr(0, content_type.find(';'));
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front())))
    type.remove_prefix(1);
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
    type.remove_suffix(1);
  std::string out(type);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsPreviewType(std::string_view content_type, const json& tenant) {
  const std::string wanted = BareContentType(content_type);
  // Returning here keeps a blank entry in the agency's list from matching a blank type.
  if (wanted.empty()) return false;
  if (std::find(kBuiltInPreviewTypes.begin(), kBuiltInPreviewTypes.end(), wanted) !=
      kBuiltInPreviewTypes.end())
    return true;
  for (const auto& entry : ExtraTypeList(tenant)) {
    if (entry.is_string() && BareContentType(entry.get<std::string>()) == wanted) return true;
  }
  return false;
}

}  // namespace tavrimo::ops
