#pragma once
// Unpacks e-mail with GMime: one RFC 5322 message (.eml) or a Unix mailbox of many, read as a
// stream one message at a time. Each message becomes a text item (its headers and body) and
// each attachment an item of its own, linked to its message by index.

#include <filesystem>

#include "unpack/container_kind.h"

namespace tavrimo::unpack {

/// Errors: InvalidArgument with a reviewer-readable reason (malformed MIME, a header that is
/// not valid UTF-8, a file that is not mail); whatever `sink` answers.
Status ReadMail(const std::filesystem::path& file, bool mailbox, LimitMeter& meter,
                const ItemSink& sink);

}  // namespace tavrimo::unpack
