/*
 * Builds the XML error body for object requests, escaping the code, message and key so that their
 * text cannot alter the markup.
 */
#include "objects/s3_error.h"

#include <string>

namespace tavrimo::objects {

// Escapes in one pass over the input, so the ampersand that starts an entity is not escaped a
// second time.
std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

http::Response S3ErrorResponse(const http::Request& request, http::beast_http::status status,
                               std::string_view code, std::string_view message,
                               std::string_view key) {
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>";
  body += XmlEscape(code);
  body += "</Code><Message>";
  body += XmlEscape(message);
  body += "</Message>";
  // An empty key, the default, leaves the element out altogether.
  if (!key.empty()) {
    body += "<Key>";
    body += XmlEscape(key);
    body += "</Key>";
  }
  body += "</Error>";
  auto response = http::MakeResponse(request, status, std::move(body), "application/xml");
  if (request.method() == http::beast_http::verb::head) {
    // A HEAD answer carries no body (S3 sends only the status then).
    response.body().clear();
    // Recomputes the payload headers from the body, which is now empty, so they do not describe
    // the cleared XML.
    response.prepare_payload();
  }
  return response;
}

}  // namespace tavrimo::objects
