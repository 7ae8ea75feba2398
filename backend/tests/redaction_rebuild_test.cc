// A blacked-out PDF is kept only as the server rebuilt it from its page pictures: whatever a
// submitted copy hides (unreferenced objects, strings, thumbnails, annotations behind comments)
// is gone from the stored copy, even after inflating every stream.

#include <gtest/gtest.h>

#include <string>

#include "hostile_pdf.h"
#include "redaction/copy_verifier.h"
#include "redaction/page_picture_pdf.h"

namespace tavrimo::testing {
namespace {

TEST(RedactionRebuildTest, NoHiddenCopyOfTheSecretSurvivesTheRebuild) {
  for (const auto& route : SecretRoutes()) {
    SCOPED_TRACE(route);
    const std::string submitted = CopyHidingTheSecret(route);
    ASSERT_FALSE(submitted.empty());
    // The fixture really carries the secret, and the scanner alone would have let it through.
    ASSERT_NE(BytesAndInflatedStreams(submitted).find(kSecret), std::string::npos);
    EXPECT_TRUE(redaction::VerifyPictureOnlyPdf(submitted).ok());

    auto rebuilt = redaction::RebuildFromPagePictures(submitted);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().message;
    EXPECT_EQ(BytesAndInflatedStreams(*rebuilt).find(kSecret), std::string::npos);
    // The rebuild is itself a clean picture-only copy of the one page.
    auto verdict = redaction::VerifyPictureOnlyPdf(*rebuilt);
    EXPECT_TRUE(verdict.ok()) << verdict.error().message;
    EXPECT_EQ(rebuilt->find("/Type /Page "), rebuilt->rfind("/Type /Page "));
    EXPECT_NE(rebuilt->find("/MediaBox [0 0 612.00 792.00]"), std::string::npos);
  }
}

TEST(RedactionRebuildTest, TheRebuiltPageShowsWhatTheSubmittedPageShowed) {
  // The 2×2 picture is black top-left and bottom-right: so are those corners of the rebuild.
  auto rebuilt = redaction::RebuildFromPagePictures(BuildPdf(PictureOnlyObjects()));
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().message;
  const auto begin = rebuilt->find("/Subtype /Image");
  ASSERT_NE(begin, std::string::npos);
  const auto start = rebuilt->find("stream\n", begin) + 7;
  const std::string rgb =
      Inflate(rebuilt->substr(start, rebuilt->find("\nendstream", start) - start));
  // 612×792 points at 150 dots per inch.
  constexpr std::size_t kWidth = 1275, kHeight = 1650;
  ASSERT_EQ(rgb.size(), kWidth * kHeight * 3);
  const auto pixel = [&](std::size_t x, std::size_t y) {
    return static_cast<unsigned char>(rgb[(y * kWidth + x) * 3]);
  };
  EXPECT_LT(pixel(10, 10), 60);
  EXPECT_GT(pixel(kWidth - 10, 10), 200);
  EXPECT_GT(pixel(10, kHeight - 10), 200);
  EXPECT_LT(pixel(kWidth - 10, kHeight - 10), 60);
}

TEST(RedactionRebuildTest, CopiesThatCannotBeDrawnInTimeOrAtAllAreRefused) {
  redaction::RebuildLimits quick;
  quick.max_time = std::chrono::seconds(3);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a form drawn 2^40 times", FormBombPdf(40, false), "was stopped"},
      {"text on the page", PdfWithText("Jane Doe"), "still carries fonts"},
      {"cut short", "%PDF-1.7\nnothing here", "cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rebuilt = redaction::RebuildFromPagePictures(c.bytes, quick);
    ASSERT_FALSE(rebuilt.ok());
    EXPECT_EQ(rebuilt.error().code, ErrorCode::kInvalidArgument);
    EXPECT_NE(rebuilt.error().message.find(c.reason), std::string::npos) << rebuilt.error().message;
  }
}

TEST(RedactionRebuildTest, OnlyTheServersOwnRebuildPassesTheReleaseFormCheck) {
  auto rebuilt = redaction::RebuildFromPagePictures(BuildPdf(PictureOnlyObjects()));
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().message;
  EXPECT_TRUE(redaction::CheckPicturePdfForm(*rebuilt).ok());

  // The same form with a secret added anywhere, or with more picture data than pixels.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string copy = *rebuilt;
    const auto at = copy.find(from);
    return at == std::string::npos ? std::string() : copy.replace(at, from.size(), to);
  };
  redaction::PagePicture page;
  page.width = 2;
  page.height = 1;
  page.rgb = std::string(6, '\x7f');
  page.width_points = page.height_points = 72;
  auto tiny = redaction::WritePicturePdf({page});
  ASSERT_TRUE(tiny.ok());
  const std::string padded_pixels = [&] {
    std::string copy = *tiny;
    const std::string packed = Deflate(std::string(6, '\x7f') + kSecret);
    const auto start = copy.find("/Length ", copy.find("/Subtype /Image"));
    const auto data = copy.find("stream\n", start) + 7;
    const auto end = copy.find("\nendstream", data);
    copy.replace(data, end - data, packed);
    return copy.replace(start, copy.find(" >>", start) - start,
                        "/Length " + std::to_string(packed.size()));
  }();
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"a hand-made picture-only copy", BuildPdf(PictureOnlyObjects())},
      {"a string in the page",
       replaced("/Type /Page /Parent", std::string("/Note (") + kSecret + ") /Type /Page /Parent")},
      {"data after the end", *rebuilt + kSecret},
      {"an extra object",
       replaced("xref\n", std::string("99 0 obj\n(") + kSecret + ")\nendobj\nxref\n")},
      {"more picture data than pixels", padded_pixels},
      {"cut short", rebuilt->substr(0, rebuilt->size() / 2)},
  };
  EXPECT_TRUE(redaction::CheckPicturePdfForm(*tiny).ok());
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    auto verdict = redaction::CheckPicturePdfForm(c.bytes);
    ASSERT_FALSE(verdict.ok());
    EXPECT_NE(verdict.error().message.find("not one this server rebuilt"), std::string::npos);
  }
}

}  // namespace
}  // namespace tavrimo::testing
