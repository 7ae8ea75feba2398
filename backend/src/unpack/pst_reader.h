#pragma once
// Unpacks Outlook personal folders (.pst, .ost) with libpst: every message of every folder
// becomes a text item (its headers and body) and each of its attachments an item of its own,
// linked to the message by index, as for mailboxes.

#include <filesystem>

#include "unpack/container_kind.h"

namespace tavrimo::unpack {

/// Errors: InvalidArgument with a reviewer-readable reason (not a PST file, a damaged index);
/// whatever `sink` answers.
Status ReadPst(const std::filesystem::path& file, LimitMeter& meter, const ItemSink& sink);

}  // namespace tavrimo::unpack
