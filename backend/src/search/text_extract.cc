/*
 * Turns a stored file into bounded text for the search index. ExtractText chooses a reader from
 * the name and content type, and passes its output through one shared cleanup that caps the size,
 * repairs the UTF-8 and removes the search markers. Office files are read as zip archives whose
 * chosen parts go through XmlText; pictures, and PDFs without text, go to recognition. A reader's
 * error returns unchanged, while failed recognition just gives empty text.
 */
#include "search/text_extract.h"

#include <archive.h>
#include <archive_entry.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/ascii.h"
#include "core/json_text.h"
#include "ocr/text_recognition.h"
#include "unpack/utf8_text.h"

namespace tavrimo::search {
namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

enum class TextKind { kNone, kPdf, kOffice, kPlain, kImage };

// The first match wins when name and type disagree: "scan.pdf" sent as image/png is read as a PDF.
// Parameters are cut off first, so "Text/Plain; charset=utf-8" is compared as "text/plain".
TextKind KindOf(std::string_view name, std::string_view content_type) {
  const std::string n = AsciiLower(name);
  const std::string type = AsciiLower(content_type.substr(0, content_type.find(';')));
  if (type == "application/pdf" || EndsWith(n, ".pdf")) return TextKind::kPdf;
  if (type.find("openxmlformats-officedocument") != std::string::npos || EndsWith(n, ".docx") ||
      EndsWith(n, ".xlsx") || EndsWith(n, ".pptx")) {
    return TextKind::kOffice;
  }
  if (type.starts_with("text/") || type == "application/json" || type == "application/xml" ||
      EndsWith(n, ".txt") || EndsWith(n, ".csv") || EndsWith(n, ".md")) {
    return TextKind::kPlain;
  }
  if (type.starts_with("image/") || EndsWith(n, ".png") || EndsWith(n, ".jpg") ||
      EndsWith(n, ".jpeg") || EndsWith(n, ".tif") || EndsWith(n, ".tiff")) {
    return TextKind::kImage;
  }
  return TextKind::kNone;
}

// A file shorter than `max` sets the stream's fail bit, which is harmless here: gcount still tells
// how many bytes arrived, and the buffer shrinks to that.
Result<std::string> ReadPrefix(const std::filesystem::path& file, std::size_t max) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error::IO("stored file cannot be opened");
  std::string bytes(max, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(max));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

Result<std::string> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error::IO("stored file cannot be opened");
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Cap(std::string text, std::size_t max) {
  if (text.size() <= max) return text;
  // text[end] is the first byte to be dropped. If it continues a character, the cut moves back to
  // that character's lead byte: "abcé" is 5 bytes, so with max 4 the cut falls inside é and "abc"
  // remains.
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

std::string Recognize(const std::filesystem::path& file) {
  auto bytes = ReadAll(file);
  if (!bytes) return "";
  auto text = ocr::RecognizeDocument(*bytes);
  return text ? *text : std::string();  // no engine, or nothing legible: the name stays searchable
}

Result<std::string> PdfText(const std::filesystem::path& file, const ExtractLimits& limits) {
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
  // A password-protected PDF can load and still be locked, so both conditions are tested.
  if (!doc || doc->is_locked()) return Error::InvalidArgument("the PDF cannot be opened");
  std::string text;
  bool any_text = false;
  // The limit is checked between pages, so the last page may overshoot it; ExtractText trims the
  // excess.
  for (int i = 0; i < doc->pages() && text.size() < limits.max_text_bytes; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page) continue;
    const auto utf8 = page->text().to_utf8();
    std::string page_text(utf8.begin(), utf8.end());
    // The flag is needed because the line break added per page keeps `text` from being empty. One
    // page with real text is enough to skip recognition for the whole file.
    if (page_text.find_first_not_of(" \t\r\n\f") != std::string::npos) any_text = true;
    text += page_text;
    text += '\n';
  }
  // Scanned paper: pages that are pictures only. Recognition reads the first pages.
  if (!any_text && limits.recognize_images) return Recognize(file);
  return text;
}

/// Office Open XML: the parts that hold the document's words.
bool IsTextPart(std::string_view path) {
  if (path == "word/document.xml" || path == "xl/sharedStrings.xml") return true;
  // Accepts XML files lying directly in the folder: "xl/worksheets/sheet1.xml" passes, while
  // "ppt/slides/_rels/slide1.xml.rels" does not.
  const auto in = [&](std::string_view folder, std::string_view prefix) {
    return path.starts_with(folder) && path.substr(folder.size()).starts_with(prefix) &&
           EndsWith(path, ".xml") && path.substr(folder.size()).find('/') == std::string_view::npos;
  };
  return in("word/", "header") || in("word/", "footer") || in("word/", "footnotes") ||
         in("xl/worksheets/", "sheet") || in("ppt/slides/", "slide") ||
         in("ppt/notesSlides/", "notesSlide");
}

Result<std::string> OfficeText(const std::filesystem::path& file, const ExtractLimits& limits) {
  // The deleter closes and frees the archive on every return path.
  std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK) {
    return Error::InvalidArgument("the Office document cannot be opened");
  }
  std::string text;
  // Counts across all parts, so many small parts use up the same budget as one large part.
  std::size_t xml_read = 0;
  archive_entry* entry = nullptr;
  std::string buffer(64 * 1024, '\0');
  while (archive_read_next_header(a.get(), &entry) == ARCHIVE_OK &&
         text.size() < limits.max_text_bytes) {
    const char* path = archive_entry_pathname(entry);
    // Skipping needs no draining, since libarchive passes over unread data when it moves to the
    // next header.
    if (path == nullptr || !IsTextPart(path) || archive_entry_is_encrypted(entry)) continue;
    std::string xml;
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
      // Zero is the end of the part and a negative value a read error; either way the bytes
      // gathered so far are used.
      if (n <= 0) break;
      xml_read += static_cast<std::size_t>(n);
      // The part being read is left out; only parts finished earlier are in `text`.
      if (xml_read > limits.max_xml_bytes) return text;  // a compression bomb: keep what was read
      xml.append(buffer.data(), static_cast<std::size_t>(n));
    }
    // Converted only once the part is complete, because a tag or entity may straddle two buffer
    // reads.
    text += XmlText(xml);
    text += '\n';
  }
  return text;
}

void AppendCodePoint(std::string& out, unsigned long cp) {
  // Also catches failed number parsing: strtoul gives 0 when there are no digits and its maximum
  // on overflow, and both are dropped here.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
  AppendUtf8(out, static_cast<std::uint32_t>(cp));
}

}  // namespace

// A single forward scan that does not check whether the XML is well formed. Each entity is decoded
// once, so "&amp;lt;" comes out as the text "&lt;".
std::string XmlText(std::string_view xml) {
  std::string out;
  std::size_t i = 0;
  while (i < xml.size()) {
    const char c = xml[i];
    if (c == '<') {
      const auto end = xml.find('>', i);
      // An unclosed tag ends the scan and drops the rest.
      if (end == std::string_view::npos) break;
      // The slice includes any attributes and the trailing slash, which is why tabs and breaks are
      // tested by prefix but the closing tags exactly.
      const auto tag = xml.substr(i + 1, end - i - 1);
      // Ends of paragraphs, cells, rows and shared strings; tabs and breaks inside runs.
      if (tag == "/w:p" || tag == "/a:p" || tag == "/si" || tag == "/row" || tag == "/c")
        out += '\n';
      else if (tag.starts_with("w:tab") || tag.starts_with("w:br"))
        out += ' ';
      i = end + 1;
    } else if (c == '&') {
      const auto end = xml.find(';', i);
      // The largest code point, "&#x10FFFF;", has its semicolon at distance 9, so the window fits
      // every valid reference written without padding. Beyond it the ampersand is plain text.
      if (end == std::string_view::npos || end - i > 10) {
        out += c;
        ++i;
        continue;
      }
      const auto entity = xml.substr(i + 1, end - i - 1);
      if (entity == "amp")
        out += '&';
      else if (entity == "lt")
        out += '<';
      else if (entity == "gt")
        out += '>';
      else if (entity == "quot")
        out += '"';
      else if (entity == "apos")
        out += '\'';
      else if (entity.starts_with("#x"))
        AppendCodePoint(out, std::strtoul(std::string(entity.substr(2)).c_str(), nullptr, 16));
      else if (entity.starts_with("#"))
        AppendCodePoint(out, std::strtoul(std::string(entity.substr(1)).c_str(), nullptr, 10));
      // An unknown entity is consumed and adds nothing.
      i = end + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

Result<std::string> ExtractText(const std::filesystem::path& file, std::string_view name,
                                std::string_view content_type, const ExtractLimits& limits) {
  // Starting from an empty success makes an unsupported kind, or an image with recognition
  // switched off, count as a file without text.
  Result<std::string> text = std::string();
  switch (KindOf(name, content_type)) {
    case TextKind::kPdf:
      text = PdfText(file, limits);
      break;
    case TextKind::kOffice:
      text = OfficeText(file, limits);
      break;
    case TextKind::kPlain:
      text = ReadPrefix(file, limits.max_text_bytes);
      break;
    case TextKind::kImage:
      if (limits.recognize_images) text = Recognize(file);
      break;
    case TextKind::kNone:
      break;
  }
  if (!text) return text;
  std::string clean = unpack::ToValidUtf8(Cap(std::move(*text), limits.max_text_bytes));
  // Has to follow decoding, since an XML reference such as "&#2;" can produce a marker byte.
  std::erase_if(clean, [](char ch) { return ch == '\x02' || ch == '\x03' || ch == '\0'; });
  return clean;
}

}  // namespace tavrimo::search
