// PDF copies: Poppler reads what a viewer would show (text, fonts, attachments, properties,
// XMP); a structural pass over the file's objects (stream data skipped) refuses what Poppler's
// interface does not expose (annotations, forms, scripts and actions, outlines, tagged
// structure, hidden layers) and what would hide objects from that pass (compressed object
// streams, encryption, earlier revisions, data after the end).

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "redaction/copy_verifier.h"

namespace tavrimo::redaction {
namespace {

// Poppler keeps one error callback for the whole process, so an empty one is installed a single
// time, even when several checks run in parallel. A damaged copy then prints no parser messages.
void SilencePoppler() {
  static std::once_flag once;
  std::call_once(
      once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// These are the six white-space characters of PDF syntax. NUL is among them, which std::isspace
// would miss.
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}
bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

// Answers -1 for a character that is not a hex digit, so that callers can tell it from the valid
// digit 0.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// Names that must not appear in a picture-only copy, with why, in the reviewer's words.
const std::map<std::string, std::string, std::less<>>& RefusedNames() {
  // Keys stand without the slash and are matched whole and with case, after CheckStructure has
  // decoded the escapes. A longer name that merely begins with one of them does not match.
  static const std::map<std::string, std::string, std::less<>> names = {
      {"Annots", "annotations (comments, links or form fields)"},
      {"AcroForm", "a fillable form"},
      {"XFA", "a fillable form"},
      {"JavaScript", "a script"},
      {"JS", "a script"},
      {"AA", "automatic actions"},
      {"OpenAction", "an action run on opening"},
      {"Launch", "an action that starts a program"},
      {"URI", "a web link"},
      {"EmbeddedFile", "an attached file"},
      {"EmbeddedFiles", "an attached file"},
      {"Names", "a name table (attachments or scripts)"},
      {"RichMedia", "embedded media"},
      {"Font", "fonts (so it can still hold text)"},
      {"FontFile", "fonts (so it can still hold text)"},
      {"FontFile2", "fonts (so it can still hold text)"},
      {"FontFile3", "fonts (so it can still hold text)"},
      {"Metadata", "an XMP metadata stream"},
      {"Info", "document properties"},
      {"Outlines", "bookmarks"},
      {"StructTreeRoot", "a tagged text structure"},
      {"ActualText", "replacement text"},
      {"Alt", "alternative text"},
      {"PieceInfo", "private application data"},
      {"OCProperties", "hidden layers"},
      {"PageLabels", "page labels"},
      {"Threads", "article threads"},
      {"Encrypt", "encryption"},
      {"ObjStm", "compressed object streams that cannot be checked"},
  };
  return names;
}

/// Skips the data of a stream whose keyword ends at `at`; answers where scanning resumes.
std::size_t SkipStreamData(std::string_view bytes, std::size_t at) {
  // The first "endstream" counts, whatever length the stream's dictionary declares; 9 is the
  // length of that word. Without one the answer is the file's size, which ends the caller's loop.
  const auto end = bytes.find("endstream", at);
  return end == std::string_view::npos ? bytes.size() : end + 9;
}

bool KeywordAt(std::string_view bytes, std::size_t at, std::string_view word) {
  if (bytes.substr(at, word.size()) != word) return false;
  // A match inside a longer word does not count: the "stream" in "endstream" follows a 'd', so it
  // does not start another skip.
  if (at > 0 && !IsWhite(bytes[at - 1]) && !IsDelimiter(bytes[at - 1])) return false;
  const std::size_t after = at + word.size();
  return after >= bytes.size() || IsWhite(bytes[after]) || IsDelimiter(bytes[after]);
}

// Walks the raw bytes once without building objects. A refused name therefore counts wherever it
// stands outside stream data: as a key, as a value, or inside a string such as (/JS).
Status CheckStructure(std::string_view bytes) {
  int revisions = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == 's' && KeywordAt(bytes, at, "stream")) {
      // The dictionary stands before the keyword and has been scanned by now. The data is skipped
      // because compressed bytes can spell a slash and a refused name by chance.
      at = SkipStreamData(bytes, at + 6);
      continue;
    }
    if (c == 's' && KeywordAt(bytes, at, "startxref")) {
      // An incremental save appends another startxref, so the first one passes and the second is
      // refused. The word inside skipped stream data is not counted.
      if (++revisions > 1) {
        return Error::InvalidArgument(
            "the blacked-out PDF keeps earlier versions of itself inside the file; save it again "
            "as a new file");
      }
      at += 9;
      continue;
    }
    if (c == '/') {
      std::string name;
      std::size_t end = at + 1;
      // The cap of 128 bounds how long a collected name can grow. A name cut there cannot match,
      // since the longest refused one has 14 characters.
      while (end < bytes.size() && !IsWhite(bytes[end]) && !IsDelimiter(bytes[end]) &&
             name.size() < 128) {
        // #xx escapes spell the same name (/J#53 is /JS).
        if (bytes[end] == '#' && end + 2 < bytes.size() && HexValue(bytes[end + 1]) >= 0 &&
            HexValue(bytes[end + 2]) >= 0) {
          // In /J#53 the digits give 5 * 16 + 3 = 83, the letter S, so the name is looked up as
          // JS. A # without two hex digits after it is kept as it stands.
          name += static_cast<char>(HexValue(bytes[end + 1]) * 16 + HexValue(bytes[end + 2]));
          end += 3;
        } else {
          name += bytes[end++];
        }
      }
      const auto& refused = RefusedNames();
      if (auto it = refused.find(name); it != refused.end()) {
        return Error::InvalidArgument("the blacked-out PDF still carries " + it->second +
                                      "; only page pictures may remain");
      }
      // The character at `end` is left for the next round, as it may be the slash of another name:
      // in /Type/Annots the scan must stop again at the second slash.
      at = end;
      continue;
    }
    ++at;
  }
  // Anything after the last end marker is invisible to readers but still travels with the file.
  const auto eof = bytes.rfind("%%EOF");
  // The search runs backwards because only what follows the last marker is tested below.
  if (eof == std::string_view::npos)
    return Error::InvalidArgument("the blacked-out PDF is cut short (no end marker)");
  for (std::size_t i = eof + 5; i < bytes.size(); ++i) {
    // Line ends and zero padding after the marker are accepted; the first other byte refuses the
    // file.
    if (!IsWhite(bytes[i]))
      return Error::InvalidArgument("the blacked-out PDF has extra data after its end");
  }
  return Status::Ok();
}

// Page text made up of blanks, line breaks, form feeds, no-break spaces (0xA0) or zeros counts as
// empty; one other unit is enough to answer true.
bool HasVisibleText(const poppler::ustring& text) {
  for (auto unit : text) {
    if (!(unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n' || unit == '\f' ||
          unit == 0xA0 || unit == 0))
      return true;
  }
  return false;
}

}  // namespace

// Runs from cheap to costly: the signature, the size, the byte scan, and only then Poppler. The
// first problem found is the one reported.
Status VerifyPictureOnlyPdf(std::string_view bytes) {
  if (!bytes.starts_with("%PDF-"))
    return Error::InvalidArgument("the blacked-out copy is not a PDF file");
  // Poppler takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    return Error::InvalidArgument("the blacked-out PDF is too large to check");
  if (auto s = CheckStructure(bytes); !s) return s;
  SilencePoppler();
  // Poppler reads from the caller's buffer, so `bytes` must stay alive and unchanged until the
  // document is destroyed.
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!document) return Error::InvalidArgument("the blacked-out PDF could not be opened");
  if (document->is_locked())
    return Error::InvalidArgument("the blacked-out PDF is password-protected");
  const int pages = document->pages();
  if (pages <= 0) return Error::InvalidArgument("the blacked-out PDF has no pages");
  // From here on Poppler's own reading of the document is tested, which does not depend on how the
  // byte scan split the file into names.
  if (!document->info_keys().empty()) {
    return Error::InvalidArgument(
        "the blacked-out PDF still carries document properties; only page pictures may remain");
  }
  if (!document->metadata().empty()) {
    return Error::InvalidArgument(
        "the blacked-out PDF still carries XMP metadata; only page pictures may remain");
  }
  if (document->has_embedded_files())
    return Error::InvalidArgument("the blacked-out PDF still carries an attached file");
  if (!document->fonts().empty()) {
    return Error::InvalidArgument(
        "the blacked-out PDF still carries fonts (so it can still hold text)");
  }
  for (int i = 0; i < pages; ++i) {
    // Poppler counts pages from 0, while the messages count from 1.
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page)
      return Error::InvalidArgument("page " + std::to_string(i + 1) + " could not be read");
    if (HasVisibleText(page->text())) {
      return Error::InvalidArgument("page " + std::to_string(i + 1) +
                                    " of the blacked-out PDF still has text that can be copied "
                                    "out; a copy must be pictures only");
    }
  }
  return Status::Ok();
}

Status VerifyRedactedCopy(std::string_view bytes, std::string_view content_type) {
  // Parameters are cut off first, then case and trailing blanks: "Application/PDF ; x=1" becomes
  // "application/pdf". Without a semicolon, find answers npos and the whole value is kept.
  std::string type(content_type.substr(0, content_type.find(';')));
  // std::tolower is undefined for negative values, which a plain char above 0x7F can be, hence the
  // cast.
  for (auto& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  while (!type.empty() && IsWhite(type.back())) type.pop_back();
  if (bytes.empty()) return Error::InvalidArgument("the blacked-out copy is empty");
  // The declared type only picks the verifier. Each one tests the file's signature itself, so a
  // PNG declared as a PDF is refused.
  if (type == kPdfType) return VerifyPictureOnlyPdf(bytes);
  if (type == kPngType) return VerifyPlainPng(bytes);
  return Error::InvalidArgument(
      "a blacked-out copy must be a PDF of page pictures or a PNG picture, not " +
      (type.empty() ? std::string("a file without a type") : type));
}

}  // namespace tavrimo::redaction
