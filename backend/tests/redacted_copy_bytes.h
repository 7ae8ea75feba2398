#pragma once
// Small PDF and PNG files for the tests of blacked-out copies: picture-only copies that pass the
// copy verifier and copies that still carry text or hidden chunks.

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoding.h"

namespace tavrimo::testing {

/// A PDF from numbered object bodies (1-based), with a correct cross-reference table.
inline std::string BuildPdf(const std::vector<std::string>& objects,
                            const std::string& trailer_extra = "",
                            const std::string& after_end = "") {
  std::string out = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (auto offset : offsets) {
    std::string number = std::to_string(offset);
    out += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" +
         trailer_extra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n" + after_end;
  return out;
}

inline std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

/// One 612×792 page showing a 2×2 grey picture: what a copy should look like.
inline std::vector<std::string> PictureOnlyObjects(const std::string& page_extra = "") {
  return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im0 "
          "5 0 R >> >> /Contents 4 0 R" +
              page_extra + " >>",
          Stream("", "q 612 0 0 792 0 0 cm /Im0 Do Q"),
          Stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                 "/BitsPerComponent 8",
                 std::string("\x00\xff\xff\x00", 4))};
}

/// One page of real text: the words a copy must never still hold.
inline std::string PdfWithText(const std::string& words) {
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                   "/F1 5 0 R >> >> /Contents 4 0 R >>",
                   Stream("", "BT /F1 24 Tf 72 700 Td (" + words + ") Tj ET"),
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

inline std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : data) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

inline std::string BigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + type + data +
         BigEndian32(Crc32(type + data));
}

/// A 1×1 PNG (the pixel data is not decoded by the check) with `extra` chunks before IDAT.
inline std::string Png(const std::string& extra = "", const std::string& after_end = "") {
  const std::string ihdr = BigEndian32(1) + BigEndian32(1) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + extra +
         Chunk("IDAT", std::string("\x78\x01\x01\x05\x00\xfa\xff\x00\x00\x00\x00\xff", 12)) +
         Chunk("IEND", "") + after_end;
}

inline std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return HexEncode(std::string(reinterpret_cast<const char*>(digest), length));
}

}  // namespace tavrimo::testing
