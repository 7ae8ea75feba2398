// The text layer of a blacked-out PDF copy: the words come from the blacked-out page pictures
// themselves, so a requester can search and copy what was kept and nothing that was hidden; the
// release check proves it again from the stored bytes and refuses a layer holding a word under a
// box or a word the picture does not show.

#include "ops/redaction/copy_text_layer.h"

#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "grey_png.h"
#include "hostile_pdf.h"
#include "redacted_copy_bytes.h"
#include "redaction/page_picture_pdf.h"
#include "sandbox/child_process.h"

namespace tavrimo::testing {
namespace {

/// Where "paving" is on the scan, with a margin.
constexpr int kBoxLeft = 525, kBoxTop = 48, kBoxRight = 682, kBoxBottom = 106;

/// The copy an editor uploads: the scan as one page picture (150 dpi), optionally with "paving"
/// painted black.
std::string SubmittedCopy(bool black_out) {
  GreyPicture scan = ReadGreyPng(std::string(TAVRIMO_TESTDATA_DIR) + "/ocr/scanned-request.png");
  if (black_out) {
    for (int y = kBoxTop; y < kBoxBottom; ++y)
      for (int x = kBoxLeft; x < kBoxRight; ++x)
        scan.rows[static_cast<std::size_t>(y * scan.width + x)] = '\0';
  }
  const std::string w = std::to_string(scan.width * 72.0 / 150.0);
  const std::string h = std::to_string(scan.height * 72.0 / 150.0);
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
                       "] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>",
                   Stream("", "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q"),
                   Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(scan.width) +
                              " /Height " + std::to_string(scan.height) +
                              " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                          Deflate(scan.rows))});
}

std::string TextOf(const std::string& pdf) {
  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
  if (!document) return "";
  std::string text;
  for (int i = 0; i < document->pages(); ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (page) {
      const auto bytes = page->text().to_utf8();
      text.append(bytes.begin(), bytes.end());
    }
  }
  return text;
}

/// The copy check as the server runs it, in a child process: the recogniser's worker threads
/// must never exist in a process that forks for more recognition.
Status ProvedInChild(const std::string& pdf) {
  sandbox::ChildLimits limits;
  auto ran = sandbox::RunInChild(
      [&]() -> sandbox::ChildAnswer {
        if (auto s = ops::ProveTextLayer(pdf); !s) return s.error();
        return std::string();
      },
      limits, "checking the test copy");
  if (!ran) return ran.error();
  if (!*ran) return ran->error();
  return Status::Ok();
}

std::string RebuiltWithText(bool black_out) {
  redaction::RebuildLimits limits;
  limits.read_words = ops::PageWordReader();
  auto rebuilt = redaction::RebuildFromPagePictures(SubmittedCopy(black_out), limits);
  EXPECT_TRUE(rebuilt.ok()) << rebuilt.error().message;
  return rebuilt.ok() ? *rebuilt : std::string();
}

TEST(CopyTextLayerTest, KeptWordsAreSearchableAndTheBlackedOutWordIsNot) {
  // Without a box the scan's every word is read, "paving" among them.
  EXPECT_NE(TextOf(RebuiltWithText(false)).find("paving"), std::string::npos);

  const std::string copy = RebuiltWithText(true);
  const std::string text = TextOf(copy);
  for (const char* kept : {"Please", "2025", "contract", "Elm", "Street"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in: " << text;
  EXPECT_EQ(text.find("paving"), std::string::npos) << text;
  EXPECT_EQ(BytesAndInflatedStreams(copy).find("paving"), std::string::npos);

  // The server's exact form, tagged for screen readers, and its text layer proves itself.
  EXPECT_TRUE(redaction::CheckPicturePdfForm(copy).ok());
  EXPECT_TRUE(ops::HasTextLayer(copy));
  EXPECT_NE(copy.find("/MarkInfo << /Marked true >>"), std::string::npos);
  EXPECT_NE(copy.find("/S /P "), std::string::npos);
  EXPECT_NE(copy.find("3 Tr"), std::string::npos) << "the text is invisible over the picture";
  const Status proved = ProvedInChild(copy);
  EXPECT_TRUE(proved.ok()) << proved.error().message;
}

TEST(CopyTextLayerTest, TheCopyCheckRefusesALayerWithAHiddenOrAnUnseenWord) {
  const std::string copy = RebuiltWithText(true);
  redaction::PagePicture page;
  ASSERT_TRUE(redaction::VisitPicturePdf(copy, [&](const redaction::PagePicture& p) {
                page = p;
                return Status::Ok();
              }).ok());
  ASSERT_FALSE(page.words.empty());
  for (const auto& word : page.words) EXPECT_NE(word.text, "paving");

  const auto with_extra = [&](redaction::LayerWord extra) {
    redaction::PagePicture tampered = page;
    tampered.words.push_back(std::move(extra));
    auto written = redaction::WritePicturePdf({tampered}, true);
    EXPECT_TRUE(written.ok());
    return written.ok() ? *written : std::string();
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // "" → accepted
  } cases[] = {
      {"the layer as the server wrote it", with_extra({"", 0, 0, 0, 0}), ""},
      {"the blacked-out word put back over its box",
       with_extra({"paving", kBoxLeft + 8, kBoxTop + 8, 130, 40}), "on a blacked-out area"},
      {"a word the page does not show", with_extra({"Ghost", 900, 180, 100, 35}),
       "not seen on the page picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(redaction::CheckPicturePdfForm(c.bytes).ok()) << "still in the exact form";
    const Status verdict = ProvedInChild(c.bytes);
    if (std::string(c.reason).empty()) {
      EXPECT_TRUE(verdict.ok()) << verdict.error().message;
    } else {
      ASSERT_FALSE(verdict.ok());
      EXPECT_EQ(verdict.error().code, ErrorCode::kInvalidArgument);
      EXPECT_NE(verdict.error().message.find(c.reason), std::string::npos)
          << verdict.error().message;
      EXPECT_EQ(verdict.error().message.find("paving"), std::string::npos) << "never named";
    }
  }
}

}  // namespace
}  // namespace tavrimo::testing
