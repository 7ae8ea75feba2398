#pragma once
// Hand-made hostile PDFs: a form that draws itself 2^levels times (tiny file, endless work), and
// blacked-out copies that look like page pictures but still carry a secret somewhere a viewer
// does not show. Plus a reader of every stream's data (inflated where it is Flate-compressed) to
// look for the secret in a file.

#include <zlib.h>

#include <string>
#include <vector>

#include "redacted_copy_bytes.h"

namespace tavrimo::testing {

inline std::string Deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

/// The inflated data of a zlib stream, or "" when it is not one.
inline std::string Inflate(const std::string& data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[1 << 16];
  int r = Z_OK;
  while (r == Z_OK && out.size() < (64u << 20)) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    r = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return r == Z_STREAM_END ? out : std::string();
}

/// The file's bytes followed by the inflated data of every stream in it.
inline std::string BytesAndInflatedStreams(const std::string& pdf) {
  std::string all = pdf;
  std::size_t at = 0;
  while ((at = pdf.find("stream", at)) != std::string::npos) {
    std::size_t start = at + 6;
    if (start < pdf.size() && pdf[start] == '\r') ++start;
    if (start < pdf.size() && pdf[start] == '\n') ++start;
    const std::size_t end = pdf.find("endstream", start);
    if (end == std::string::npos) break;
    all += Inflate(pdf.substr(start, end - start));
    at = end + 9;
  }
  return all;
}

inline constexpr const char* kSecret = "Jane-Doe-SSN-078-05-1120";

/// A picture-only page plus the secret hidden one way; `route` names the way.
inline std::string CopyHidingTheSecret(const std::string& route) {
  const std::string text = std::string("BT /F1 24 Tf 72 700 Td (") + kSecret + ") Tj ET";
  if (route == "unreferenced text stream") {
    auto objects = PictureOnlyObjects();
    objects.push_back(Stream("", text));
    return BuildPdf(objects);
  }
  if (route == "unreferenced compressed text stream") {
    auto objects = PictureOnlyObjects();
    objects.push_back(Stream("/Filter /FlateDecode", Deflate(text)));
    return BuildPdf(objects);
  }
  if (route == "string in the page dictionary")
    return BuildPdf(PictureOnlyObjects(std::string(" /Note (") + kSecret + ")"));
  if (route == "unreferenced string object") {
    auto objects = PictureOnlyObjects();
    objects.push_back(std::string("(") + kSecret + ")");
    return BuildPdf(objects);
  }
  if (route == "page thumbnail") {
    auto objects = PictureOnlyObjects(" /Thumb 6 0 R");
    const std::string pixels = kSecret;
    objects.push_back(Stream("/Width " + std::to_string(pixels.size()) +
                                 " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                             pixels));
    return BuildPdf(objects);
  }
  if (route == "annotation behind a comment pair") {
    auto objects = PictureOnlyObjects(" %stream\n/Annots [6 0 R] %endstream\n");
    objects.push_back(
        std::string("<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (") + kSecret +
        ") >>");
    return BuildPdf(objects);
  }
  return "";
}

inline const std::vector<std::string>& SecretRoutes() {
  static const std::vector<std::string> routes = {"unreferenced text stream",
                                                  "unreferenced compressed text stream",
                                                  "string in the page dictionary",
                                                  "unreferenced string object",
                                                  "page thumbnail",
                                                  "annotation behind a comment pair"};
  return routes;
}

/// One page whose form draws the next form twice, `levels` deep: 2^levels drawings of a word
/// (or, without `text`, of a line, so that the file passes for a picture-only copy).
inline std::string FormBombPdf(int levels = 40, bool text = true) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /X0 5 0 R "
      ">> >> /Contents 4 0 R >>",
      Stream("", "/X0 Do")};
  // Objects 5 … 5 + levels - 1 are the forms; the last one draws text in the font after them.
  const int font = 5 + levels;
  for (int i = 0; i < levels; ++i) {
    const int next = 5 + i + 1;
    if (i + 1 < levels) {
      objects.push_back(
          Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << "
                 "/XObject << /X " +
                     std::to_string(next) + " 0 R >> >>",
                 "/X Do /X Do"));
    } else if (!text) {
      objects.push_back(
          Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792]", "0 0 m 612 792 l S"));
    } else {
      objects.push_back(
          Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << "
                 "/Font << /F1 " +
                     std::to_string(font) + " 0 R >> >>",
                 "BT /F1 12 Tf 72 700 Td (word) Tj ET"));
    }
  }
  if (text) objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return BuildPdf(objects);
}

}  // namespace tavrimo::testing
