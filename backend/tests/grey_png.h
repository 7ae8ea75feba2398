/*
 * Walks the chunks of a PNG file, takes the size from IHDR and joins the IDAT data, which Inflate
 * unpacks in one go before the row filters are undone. Bit depth, colour type and interlacing are
 * not read, so the caller must supply the right kind of file.
 */
#pragma once
// An 8-bit grey, non-interlaced PNG read into rows of pixels, for tests and benchmarks that need
// a real scan as a page picture.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "hostile_pdf.h"

namespace tavrimo::testing {

/// A grey picture: one byte a pixel, rows top to bottom.
struct GreyPicture {
  int width = 0;
  int height = 0;
  // Holds width * height bytes without padding; pixel (x, y) is at y * width + x.
  std::string rows;
};

inline GreyPicture ReadGreyPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GreyPicture picture;
  std::string packed;
  // Skips the 8-byte signature. A chunk has 12 bytes besides its data: length, type and checksum,
  // 4 each.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i]));
    };
    const std::size_t length =
        byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    const std::string type = png.substr(at + 4, 4);
    const std::string data = png.substr(at + 8, length);
    if (type == "IHDR") {
      // Only the low two bytes of each big-endian size are used.
      picture.width =
          static_cast<unsigned char>(data[2]) << 8 | static_cast<unsigned char>(data[3]);
      picture.height =
          static_cast<unsigned char>(data[6]) << 8 | static_cast<unsigned char>(data[7]);
    } else if (type == "IDAT") {
      packed += data;
    }
    at += 12 + length;
  }
  // Undo the PNG row filters (one byte a pixel).
  const std::string filtered = Inflate(packed);
  const auto w = static_cast<std::size_t>(picture.width);
  picture.rows.assign(w * static_cast<std::size_t>(picture.height), '\0');
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    // Each packed row is one filter byte and w pixels, so with w = 4 row 2 starts at 10.
    const auto filter = static_cast<unsigned char>(filtered[y * (w + 1)]);
    for (std::size_t x = 0; x < w; ++x) {
      const int raw = static_cast<unsigned char>(filtered[y * (w + 1) + 1 + x]);
      // Neighbours are pixels already restored, and those outside the picture count as 0.
      const int a = x > 0 ? static_cast<unsigned char>(picture.rows[y * w + x - 1]) : 0;
      const int b = y > 0 ? static_cast<unsigned char>(picture.rows[(y - 1) * w + x]) : 0;
      const int c =
          x > 0 && y > 0 ? static_cast<unsigned char>(picture.rows[(y - 1) * w + x - 1]) : 0;
      int value = raw;
      if (filter == 1) value = raw + a;
      if (filter == 2) value = raw + b;
      if (filter == 3) value = raw + (a + b) / 2;
      if (filter == 4) {
        // Paeth picks the neighbour nearest to a + b - c. For 10, 20 and 12 that is 18, so b wins.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        value = raw + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      // Sums wrap modulo 256: 300 is stored as 44.
      picture.rows[y * w + x] = static_cast<char>(value & 0xFF);
    }
  }
  return picture;
}

}  // namespace tavrimo::testing
