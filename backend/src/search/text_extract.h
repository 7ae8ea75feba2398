#pragma once
// The searchable text of a stored file: PDF text with Poppler (text recognition for pages that
// are only pictures), Office Open XML documents, e-mail and other plain text, and images
// through text recognition.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::search {

struct ExtractLimits {
  std::size_t max_text_bytes = 2u << 20;  // text kept per file
  std::size_t max_xml_bytes = 64u << 20;  // uncompressed document parts read from an Office file
  bool recognize_images = true;           // Tesseract for images and picture-only PDFs
  // The reading runs in a child process (search/extract_job.cc) stopped at these bounds.
  std::chrono::seconds max_time{120};
  std::uint64_t max_memory_bytes = 1ull << 30;
};

/// UTF-8 text, possibly empty (a kind of file with no text this server reads). InvalidArgument
/// for a damaged document.
Result<std::string> ExtractText(const std::filesystem::path& file, std::string_view name,
                                std::string_view content_type, const ExtractLimits& limits = {});

/// The character data of an XML document, with a line break after each paragraph, cell or
/// row and the five named and numeric entities decoded.
std::string XmlText(std::string_view xml);

}  // namespace tavrimo::search
