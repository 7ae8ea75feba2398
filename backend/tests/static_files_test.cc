/*
 * Checks the pure decisions behind serving the interface's files: which file a request path means,
 * whether a host name belongs to a portal, how escapes are decoded, and which content type and
 * stored compression to use. No file is read and no server runs. Path lookup takes its knowledge
 * of existing files from a function passed in, and the other calls work on their arguments alone.
 * Inputs that break the rules come back as an empty result or a plain no.
 */
#include "http/static_files.h"

#include <gtest/gtest.h>

#include <set>

namespace tavrimo::http {
namespace {

struct ResolveCase {
  const char* target;
  const char* expected;  // relative to root; nullptr = refused
};

class ResolveStaticPathTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveStaticPathTest, ResolvesWithFallback) {
  const std::filesystem::path root = "/srv/ui";
  const std::set<std::filesystem::path> files = {root / "index.html", root / "assets/app-1a2b.js",
                                                 root / "about.html", root / "with space.txt",
                                                 root / "portal.html"};
  // Stands in for the disk, so the root directory need not exist on the machine that runs the
  // tests.
  auto exists = [&](const std::filesystem::path& p) { return files.count(p) > 0; };
  const auto& c = GetParam();
  auto resolved = ResolveStaticPath(c.target, root, exists);
  if (c.expected == nullptr) {
    EXPECT_FALSE(resolved.has_value()) << c.target;
  } else {
    ASSERT_TRUE(resolved.has_value()) << c.target;
    EXPECT_EQ(*resolved, root / c.expected) << c.target;
  }
}

// A path that names no file is tried with .html, so /about gives about.html, and otherwise falls
// back to index.html. Paths under /p/, also behind /app, fall back to portal.html, while
// /app/pages does not match because its segment is not exactly "p". Queries are cut off first.
// %2e%2e is refused like a plain "..", so the check must see the decoded path; broken escapes and
// a zero byte are refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveStaticPathTest,
    ::testing::Values(
        ResolveCase{"/", "index.html"}, ResolveCase{"", "index.html"},
        ResolveCase{"/assets/app-1a2b.js", "assets/app-1a2b.js"},
        ResolveCase{"/assets/app-1a2b.js?v=1", "assets/app-1a2b.js"},
        ResolveCase{"/about", "about.html"}, ResolveCase{"/about/", "about.html"},
        ResolveCase{"/requests/abc-123", "index.html"}, ResolveCase{"/dashboard", "index.html"},
        ResolveCase{"/p/town-a", "portal.html"},
        ResolveCase{"/p/town-a/status?id=REQ-2026-0001", "portal.html"},
        ResolveCase{"/app/p/town-a/library", "portal.html"},
        ResolveCase{"/app/pages", "index.html"}, ResolveCase{"/portal", "portal.html"},
        ResolveCase{"/with%20space.txt", "with space.txt"}, ResolveCase{"/../etc/passwd", nullptr},
        ResolveCase{"/assets/%2e%2e/%2e%2e/secret", nullptr}, ResolveCase{"/bad%zzescape", nullptr},
        ResolveCase{"/nul%00byte", nullptr}));

TEST(PortalHostTest, OnlyOneSlugLabelUnderTheBaseSelectsAPortal) {
  struct Case {
    const char* host;
    bool portal;
  };
  // Case and port are ignored. Exactly one label must stand before the base, made of letters,
  // digits and inner hyphens, so "a.b", "-bad", "bad-" and "mill_brook" fail. The base must follow
  // a dot and end the name, which rules out "millbrookportal" and a longer name that merely
  // contains it.
  const Case cases[] = {
      {"millbrook.portal.tavrimo.example", true},
      {"Millbrook.Portal.Tavrimo.Example:8443", true},
      {"town-of-a1.portal.tavrimo.example", true},
      {"portal.tavrimo.example", false},
      {".portal.tavrimo.example", false},
      {"a.b.portal.tavrimo.example", false},
      {"-bad.portal.tavrimo.example", false},
      {"bad-.portal.tavrimo.example", false},
      {"mill_brook.portal.tavrimo.example", false},
      {"millbrookportal.tavrimo.example", false},
      {"millbrook.portal.tavrimo.example.evil.test", false},
      {"127.0.0.1:8787", false},
      {"[::1]:8787", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPortalHost(c.host, "portal.tavrimo.example"), c.portal) << c.host;
  }
  // With no base configured, no host is a portal.
  EXPECT_FALSE(IsPortalHost("millbrook.portal.tavrimo.example", ""));
}

TEST(PercentDecodeTest, DecodesAndRejects) {
  // %2F becomes a slash and %41 the letter A. An escape needs two hex digits, so one cut short at
  // the end rejects the whole text.
  EXPECT_EQ(PercentDecode("/a%2Fb%41"), "/a/bA");
  EXPECT_FALSE(PercentDecode("/trailing%4").has_value());
  EXPECT_FALSE(PercentDecode("%").has_value());
}

TEST(ContentTypeTest, KnownAndUnknownExtensions) {
  EXPECT_EQ(ContentTypeFor("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(ContentTypeFor("app-1.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(ContentTypeFor("font.woff2"), "font/woff2");
  EXPECT_EQ(ContentTypeFor("blob.bin"), "application/octet-stream");
}

TEST(StoredEncodingTest, BrotliThenGzipOnlyWhenAcceptedAndStored) {
  struct Case {
    const char* header;
    bool has_br, has_gzip;
    const char* expected;  // "" = the file as it is
  };
  // Brotli wins when both are accepted and stored. A weight of 0 refuses an encoding, and so does
  // a weight that cannot be read, as in "br;q=nonsense". The star speaks for encodings not named,
  // so "gzip;q=0, *" still allows br. Names are matched without regard to case.
  for (const Case& c : {
           Case{"gzip, deflate, br, zstd", true, true, "br"},
           Case{"gzip, deflate, br", false, true, "gzip"},
           Case{"gzip, deflate", true, true, "gzip"},
           Case{"br;q=0, gzip;q=0.8", true, true, "gzip"},
           Case{"BR;Q=1.0", true, false, "br"},
           Case{"*", true, true, "br"},
           Case{"*;q=0", true, true, ""},
           Case{"gzip;q=0, *", true, true, "br"},
           Case{"br;q=nonsense, gzip", true, true, "gzip"},
           Case{"identity", true, true, ""},
           Case{"", true, true, ""},
           Case{"br, gzip", false, false, ""},
       }) {
    const auto chosen = ChooseStoredEncoding(c.header, c.has_br, c.has_gzip);
    // No choice is compared as an empty string, which is how the table writes "send the file as it
    // is".
    EXPECT_EQ(chosen ? chosen->content_encoding : std::string_view{}, c.expected) << c.header;
  }
}

}  // namespace
}  // namespace tavrimo::http
