#pragma once
// S3-style error answers: an XML document with Code and Message, which S3 clients and the
// interface's upload code already understand.

#include <string_view>

#include "http/router.h"

namespace tavrimo::objects {

/// `<Error><Code>…</Code><Message>…</Message>[<Key>…</Key>]</Error>` with content type
/// application/xml. Text is XML-escaped.
http::Response S3ErrorResponse(const http::Request& request, http::beast_http::status status,
                               std::string_view code, std::string_view message,
                               std::string_view key = {});

std::string XmlEscape(std::string_view text);

}  // namespace tavrimo::objects
