#pragma once
// Whether stored bytes really are the image type they were declared as. A branding image is
// served to anyone under its declared type, so an upload that is really a web page or a script
// must never be served as one.

#include <string_view>

namespace tavrimo::branding {

/// PNG, JPEG, GIF and WebP: the format's signature at the start. SVG: a well-formed XML
/// document (no external entities are loaded) whose root element is `svg` in the SVG
/// namespace. Any other type, and empty bytes, are false.
bool IsImageOfType(std::string_view content_type, std::string_view bytes);

}  // namespace tavrimo::branding
