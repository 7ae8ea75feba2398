/*
 * Checks how request paths are mapped to embedded asset keys, how content types are chosen, and
 * how compressed assets are unpacked. The lookup cases run against a small fixed key set instead
 * of real assets. The unpacking test compresses its own page, then damages the stream or its
 * declared size to provoke failures.
 */
#include "shell/asset_lookup.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/asset_set.h"

namespace tavrimo::shell {
namespace {

// std::less<> allows a lookup by string_view without building a std::string for each probe.
const std::set<std::string, std::less<>> kKeys = {"index.html", "assets/app-1a2b.js", "about.html",
                                                  "assets/my file.css"};

std::string lookup(std::string_view path) {
  return resolve_asset_key(path,
                           [](std::string_view key) { return kKeys.find(key) != kKeys.end(); });
}

// The cases cover exact keys, an added ".html" and the fallback to index.html. "/about/" loses its
// slash, "about" is no key, and "about.html" is. "/%zz" is not a valid escape and matches no key,
// so it ends at index.html as well.
TEST(AssetLookup, ResolvesPathsWithHtmlAndIndexFallback) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"", "index.html"},
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/app-1a2b.js", "assets/app-1a2b.js"},
      {"/assets/app-1a2b.js/", "assets/app-1a2b.js"},  // one trailing slash dropped
      {"/about", "about.html"},
      {"/about/", "about.html"},
      {"/assets/my%20file.css", "assets/my file.css"},
      {"/requests/3f2a9c", "index.html"},  // interface routes reload into the interface
      {"/dashboard", "index.html"},
      {"/assets/missing.js", "index.html"},
      {"/%zz", "index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(lookup(c.path), c.key) << c.path;
}

// An escape needs two hex digits after the percent sign: "%41" is byte 0x41, "A". "100%" has none,
// "%4" has one and "%g1" has a non-hex digit, so these three stay as written.
TEST(AssetLookup, PercentDecodingKeepsMalformedEscapes) {
  EXPECT_EQ(percent_decode("a%20b"), "a b");
  EXPECT_EQ(percent_decode("%41%62"), "Ab");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%g1"), "%g1");
}

TEST(AssetLookup, ContentTypesByExtension) {
  EXPECT_EQ(asset_content_type("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(asset_content_type("assets/a.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(asset_content_type("assets/a.css"), "text/css; charset=utf-8");
  // With several dots the last one decides, so this is a script and not a PDF. The next case has
  // no extension and gets the generic binary type.
  EXPECT_EQ(asset_content_type("assets/pdf.worker.mjs"), "text/javascript; charset=utf-8");
  EXPECT_EQ(asset_content_type("assets/blob"), "application/octet-stream");
}

std::vector<unsigned char> compress(const std::string& text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // `size` works both ways: it passes the buffer's capacity in and brings the compressed length
  // out, to which the vector is then cut.
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

TEST(AssetSet, DecodesBrotliAndRejectsCorruptStreams) {
  const std::string page = "<!doctype html><title>Tavrimo Desktop</title>" + std::string(4000, 'x');
  const std::vector<unsigned char> packed = compress(page);
  std::vector<unsigned char> broken = packed;
  // Half a stream ends before the decoder has seen its end marker.
  broken.resize(broken.size() / 2);
  // The entries hold raw pointers into `packed` and `broken`, so neither vector may change or go
  // away while the set is in use.
  const EmbeddedAsset assets[] = {
      {"index.html", packed.data(), packed.size(), page.size()},
      {"broken.js", broken.data(), broken.size(), page.size()},
      {"wrong-size.js", packed.data(), packed.size(), page.size() + 1},
  };
  AssetSet set(assets);
  EXPECT_TRUE(set.contains("index.html"));
  EXPECT_FALSE(set.contains("nope.js"));
  Result<std::string> decoded = set.decode("index.html");
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(*decoded, page);
  EXPECT_EQ(set.decode("nope.js").error().code, ErrorCode::kNotFound);
  EXPECT_EQ(set.decode("broken.js").error().code, ErrorCode::kIOError);
  // The stream itself is intact, but the page has 4045 bytes and the entry declares 4046, so a
  // decoder that ignored the declared size would fail this check.
  EXPECT_EQ(set.decode("wrong-size.js").error().code, ErrorCode::kIOError);
}

}  // namespace
}  // namespace tavrimo::shell
