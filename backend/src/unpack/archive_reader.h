#pragma once
// Unpacks ZIP, TAR (plain or compressed), 7z and RAR files with libarchive, one entry at a
// time: no more than one entry is ever held in memory.

#include <filesystem>

#include "unpack/container_kind.h"

namespace tavrimo::unpack {

/// Checks every entry header first (names, encryption, count, declared sizes), then hands each
/// regular file to `sink` in archive order, counting real bytes against the limits. Errors:
/// InvalidArgument with a reviewer-readable reason for a hostile or unreadable archive;
/// whatever `sink` answers.
Status ReadArchive(const std::filesystem::path& file, LimitMeter& meter, const ItemSink& sink);

/// True when an entry path may not be unpacked: absolute, with a drive letter, or with a ".."
/// component (in either slash style).
bool IsUnsafeEntryPath(std::string_view path);

}  // namespace tavrimo::unpack
