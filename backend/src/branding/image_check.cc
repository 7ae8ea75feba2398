/*
 * Tests whether bytes match a declared image type. The raster formats are recognised by their
 * leading signature alone, while SVG is parsed in full with Expat. During that parse OnSvgElement
 * records the root element in an SvgRootSeen on IsSvgDocument's stack, which is read once parsing
 * ends.
 */
#include "branding/image_check.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <string>

namespace tavrimo::branding {
namespace {

bool IsWebp(std::string_view bytes) {
  // The size test must come first, as substr throws when its start lies past the end. Bytes 4 to 7
  // hold the RIFF chunk size, which varies and is skipped.
  return bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP";
}

/// Expat reports namespaced names as "<namespace URI>|<local name>".
constexpr char kNameSeparator = '|';
constexpr std::string_view kSvgRoot = "http://www.w3.org/2000/svg|svg";

struct SvgRootSeen {
  bool any_element = false;
  bool root_is_svg = false;
};

void OnSvgElement(void* data, const XML_Char* name, const XML_Char**) {
  auto* seen = static_cast<SvgRootSeen*>(data);
  // Expat calls this for each start tag, but only the first is the root; an svg nested in an HTML
  // page must not count.
  if (seen->any_element) return;
  seen->any_element = true;
  seen->root_is_svg = std::string_view(name) == kSvgRoot;
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

bool IsSvgDocument(std::string_view bytes) {
  // XML_Parse takes its length as an int, so a larger size would be altered by the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(
      XML_ParserCreateNS(nullptr, kNameSeparator));
  if (!parser) return false;
  SvgRootSeen seen;
  XML_SetUserData(parser.get(), &seen);
  XML_SetStartElementHandler(parser.get(), OnSvgElement);
  // External DTDs and parameter entities are never read: the document stands on its own.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  const auto status =
      XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), /*isFinal=*/1);
  // Both conditions matter: the root is recorded before the rest is parsed, so a document that
  // breaks later still has root_is_svg set.
  return status == XML_STATUS_OK && seen.root_is_svg;
}

}  // namespace

bool IsImageOfType(std::string_view content_type, std::string_view bytes) {
  if (bytes.empty()) return false;
  if (content_type == "image/png") return bytes.starts_with("\x89PNG\r\n\x1a\n");
  if (content_type == "image/jpeg") return bytes.starts_with("\xff\xd8\xff");
  if (content_type == "image/gif")
    return bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a");
  if (content_type == "image/webp") return IsWebp(bytes);
  if (content_type == "image/svg+xml") return IsSvgDocument(bytes);
  return false;
}

}  // namespace tavrimo::branding
