// Stamped review copies: the drawing of PDF pages and pictures (read back with Poppler and
// gdk-pixbuf), and getFileRenderUrl over the data service with a real object store: which
// files get a stamped copy, what the copy says, and who is refused.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/data_service.h"
#include "data_fixture.h"
#include "graphql/schema.h"
#include "objects/object_store.h"
#include "redacted_copy_bytes.h"
#include "render/email_page.h"
#include "render/office_conversion.h"
#include "render/review_copy_service.h"
#include "render/stamped_copy.h"
#include "store/store.h"

// Fontconfig keeps its font lists for the life of the process; the stamp's text is set through
// it, so those allocations are still held at exit by design.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Checks stamped copies from the drawing functions up to the mutation that hands them out. The
// first tests build small PDFs, pictures and texts in memory, stamp them with this fixed line and
// decode the result to look for the stamp and the original content; email and Office conversion
// are tried on their own after that. RenderUrlTest then seeds file records in a store and their
// bytes in an object store under matching keys, and calls getFileRenderUrl. RecordingReads notes
// the key behind each address, which lets a test read back the bytes that a viewer would get.
const std::string kStamp =
    "Review copy \u00b7 Rita Reviewer \u00b7 2026-03-04 09:15 EST \u00b7 203.0.113.7 \u00b7 Not "
    "released";

/// Two pages of real text, the second one in landscape.
std::string TwoPagePdf() {
  // The references count the objects from 1 in the order of this list: catalog 1, page tree 2,
  // first page 3 with its content 4, second page 5 with its content 6, font 7. Inserting an object
  // means renumbering the references after it.
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                   "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                   "/F1 7 0 R >> >> /Contents 4 0 R >>",
                   Stream("", "BT /F1 24 Tf 72 700 Td (apples on page one) Tj ET"),
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 612] /Resources << /Font << "
                   "/F1 7 0 R >> >> /Contents 6 0 R >>",
                   Stream("", "BT /F1 24 Tf 72 500 Td (bananas on page two) Tj ET"),
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// Sizes are in PDF points, 72 to the inch, so 612 by 792 is 8.5 by 11 inches.
struct PdfPage {
  std::string text;
  double width = 0;
  double height = 0;
};

/// Each page's text and size, or nothing when Poppler cannot open the bytes.
std::vector<PdfPage> ReadPdf(const std::string& bytes) {
  // Poppler reads from the caller's buffer without copying it, so `bytes` has to outlive the
  // document, as it does here.
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  std::vector<PdfPage> pages;
  if (!doc) return pages;
  for (int i = 0; i < doc->pages(); ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    // A page that cannot be made is left out, so a damaged copy shows up as a wrong page count in
    // the callers.
    if (!page) continue;
    const auto utf8 = page->text().to_utf8();
    const auto rect = page->page_rect();
    pages.push_back({std::string(utf8.begin(), utf8.end()), rect.width(), rect.height()});
  }
  return pages;
}

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::array<int, 3>> rgb;  // row by row
  // Rows lie one after another: in a picture 400 wide, x 5 and y 2 is entry 805. The index is not
  // checked, so x and y must lie inside the picture.
  const std::array<int, 3>& at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y * width + x)];
  }
};

/// A solid picture of `rgba` in `format` ("png", "jpeg", "tiff", "bmp").
std::string MakePicture(int width, int height, guint32 rgba, const char* format = "png",
                        bool alpha = false) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  // The colour is packed as red, green, blue, alpha: 0x3366ccff is 33, 66, cc and fully opaque.
  // Without an alpha channel the last byte has no effect.
  gdk_pixbuf_fill(pixbuf, rgba);
  gchar* buffer = nullptr;
  gsize size = 0;
  // The first nullptr declines error details and the second ends the list of save options, so both
  // are needed.
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
  g_object_unref(pixbuf);
  // A failed save gives an empty string; `buffer` is then still null, which g_free accepts.
  std::string out = saved ? std::string(buffer, size) : std::string();
  g_free(buffer);
  return out;
}

// Bytes that cannot be decoded give a size of 0 by 0 and no pixels, so the callers assert the size
// before they index.
Pixels Decode(const std::string& bytes) {
  Pixels out;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                          nullptr);
  // Closing tells the loader that no more data will come and must happen before it is released.
  gdk_pixbuf_loader_close(loader, nullptr);
  if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
    out.width = gdk_pixbuf_get_width(pixbuf);
    out.height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    // Rows may be padded, so a row starts at y times the stride and not at y times width times
    // channels.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) {
        // A pixel takes 3 or 4 bytes; only the first three are kept, so any alpha value is
        // dropped.
        const guchar* p = data + y * stride + x * channels;
        out.rgb.push_back({p[0], p[1], p[2]});
      }
    }
  }
  // The loader owns the pixbuf, so it is released only after the pixels have been copied out.
  g_object_unref(loader);
  return out;
}

TEST(StampedPdfTest, EveryPageKeepsItsTextAndSizeAndCarriesTheStamp) {
  auto copy = render::StampPdf(TwoPagePdf(), kStamp);
  ASSERT_TRUE(copy.ok()) << copy.error().message;
  const auto pages = ReadPdf(*copy);
  ASSERT_EQ(pages.size(), 2u);
  const char* own_text[] = {"apples on page one", "bananas on page two"};
  // The second page has its sides swapped, so a copy that put all pages on one portrait size would
  // fail.
  const double sizes[][2] = {{612, 792}, {792, 612}};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_NE(pages[i].text.find(own_text[i]), std::string::npos) << pages[i].text;
    // The whole stamp has to come back as one unbroken run of real text, not as a picture or split
    // over lines.
    EXPECT_NE(pages[i].text.find(kStamp), std::string::npos) << pages[i].text;
    EXPECT_NEAR(pages[i].width, sizes[i][0], 1);
    EXPECT_NEAR(pages[i].height, sizes[i][1], 1);
  }
}

TEST(StampedPdfTest, UnreadableOrOversizedDocumentsGetNoCopyAndNeverCrash) {
  const std::string good = TwoPagePdf();
  // Both limits are set just so that the good two-page document breaks them: one page allowed, or
  // 100 bytes.
  render::StampLimits one_page;
  one_page.max_pages = 1;
  render::StampLimits tiny;
  tiny.max_source_bytes = 100;
  const struct {
    const char* name;
    std::string bytes;
    render::StampLimits limits;
  } cases[] = {
      {"empty", "", {}},
      {"not a pdf", "hello, this is plain text", {}},
      {"truncated", good.substr(0, good.size() / 3), {}},
      {"header only", "%PDF-1.7\n%%EOF\n", {}},
      {"no pages",
       BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}),
       {}},
      {"more pages than allowed", good, one_page},
      {"more bytes than allowed", good, tiny},
  };
  for (const auto& c : cases) {
    auto copy = render::StampPdf(c.bytes, kStamp, c.limits);
    // An assertion that stops the test, because error() is read next and needs a failed result.
    ASSERT_FALSE(copy.ok()) << c.name;
    EXPECT_EQ(copy.error().code, ErrorCode::kInvalidArgument) << c.name;
  }
}

TEST(StampedImageTest, PictureKeepsItsSizeAndColoursAndCarriesTheStamp) {
  auto copy = render::StampImage(MakePicture(400, 300, 0x3366ccff), kStamp);
  ASSERT_TRUE(copy.ok()) << copy.error().message;
  // The copy begins with the eight-byte PNG signature; the length is given so that the comparison
  // covers all eight bytes.
  ASSERT_EQ(copy->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const Pixels pixels = Decode(*copy);
  ASSERT_EQ(pixels.width, 400);
  ASSERT_EQ(pixels.height, 300);
  int untouched = 0;
  int touched = 0;
  // The lowest 50 rows are left out, so the footer line cannot count as the diagonal stamp.
  for (int y = 0; y < 250; ++y) {
    for (int x = 0; x < 400; ++x) {
      (pixels.at(x, y) == std::array<int, 3>{0x33, 0x66, 0xcc} ? untouched : touched)++;
    }
  }
  // More than half of the 100,000 pixels looked at must still have exactly the source colour.
  EXPECT_GT(untouched, 400 * 250 / 2) << "the picture itself is still there";
  EXPECT_GT(touched, 0) << "the diagonal stamp crosses the picture";
  int dark = 0;
  for (int y = 280; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const auto& p = pixels.at(x, y);
      // The picture's own blue is 0xcc, or 204, so an unstamped pixel never counts as dark.
      if (p[0] < 90 && p[1] < 90 && p[2] < 90) ++dark;
    }
  }
  EXPECT_GT(dark, 50) << "the footer line is written along the bottom";
}

TEST(StampedImageTest, TransparencyIsWhiteAndLargePicturesAreScaledDown) {
  // The source is black with zero alpha. If the alpha were ignored the copy would come out black
  // and the count of white pixels would fail.
  auto clear = render::StampImage(MakePicture(200, 200, 0x00000000, "png", true), kStamp);
  ASSERT_TRUE(clear.ok()) << clear.error().message;
  const Pixels shown = Decode(*clear);
  int white = 0;
  for (const auto& p : shown.rgb) white += p == std::array<int, 3>{255, 255, 255} ? 1 : 0;
  EXPECT_GT(white, 200 * 200 / 2);

  render::StampLimits small;
  small.max_image_side = 50;
  auto scaled = render::StampImage(MakePicture(200, 100, 0xff0000ff, "jpeg"), kStamp, small);
  ASSERT_TRUE(scaled.ok()) << scaled.error().message;
  const Pixels fit = Decode(*scaled);
  // The longer side goes from 200 to 50, a quarter, and the other follows from 100 to 25, so the
  // shape is kept.
  EXPECT_EQ(fit.width, 50);
  EXPECT_EQ(fit.height, 25);
}

TEST(StampedImageTest, UnreadableOrOversizedPicturesGetNoCopy) {
  render::StampLimits few_pixels;
  // The picture has 20 times 20, or 400, pixels, four times what this limit allows.
  few_pixels.max_source_pixels = 100;
  const std::string png = MakePicture(20, 20, 0x00ff00ff);
  const struct {
    const char* name;
    std::string bytes;
    render::StampLimits limits;
  } cases[] = {
      {"empty", "", {}},
      {"not a picture", "plain words", {}},
      {"truncated", png.substr(0, png.size() / 2), {}},
      {"more pixels than allowed", png, few_pixels},
  };
  for (const auto& c : cases) {
    // The truncated picture matters most here: a decoder may give back the rows it has, yet half a
    // picture must not become a copy.
    auto copy = render::StampImage(c.bytes, kStamp, c.limits);
    ASSERT_FALSE(copy.ok()) << c.name;
    EXPECT_EQ(copy.error().code, ErrorCode::kInvalidArgument) << c.name;
  }
}

TEST(StampedTextTest, LinesWrapAndFlowOntoStampedPages) {
  // Each part tries something different: a CRLF line end, a line of 300 letters with no place to
  // break, 150 short rows with tabs to fill several pages, and bytes that are not UTF-8.
  std::string text = "first line\r\n" + std::string(300, 'x') + "\n";
  for (int i = 1; i <= 150; ++i) text += "row " + std::to_string(i) + "\tend\n";
  text += "\xff\xfe bad bytes";
  auto copy = render::StampText(text, kStamp);
  ASSERT_TRUE(copy.ok()) << copy.error().message;
  const auto pages = ReadPdf(*copy);
  ASSERT_GE(pages.size(), 3u);
  std::size_t xs = 0;
  for (const auto& page : pages) {
    EXPECT_NE(page.text.find(kStamp), std::string::npos) << page.text;
    EXPECT_NEAR(page.width, 612, 1);
    // Neither the stamp nor the other lines contain an "x", so the total over all pages counts the
    // long line alone.
    xs += static_cast<std::size_t>(std::count(page.text.begin(), page.text.end(), 'x'));
  }
  EXPECT_EQ(xs, 300u) << "a long line is wrapped, not cut";
  EXPECT_NE(pages.front().text.find("first line"), std::string::npos);
  EXPECT_NE(pages.back().text.find("row 150"), std::string::npos);
  // The text around the invalid bytes must survive; what is drawn in their place is left open.
  EXPECT_NE(pages.back().text.find("bad bytes"), std::string::npos);

  render::StampLimits one_page;
  one_page.max_pages = 1;
  auto bounded = render::StampText(text, kStamp, one_page);
  // A text that needs more pages than allowed is refused as a whole, not cut off after the first
  // page.
  ASSERT_FALSE(bounded.ok());
  EXPECT_EQ(bounded.error().code, ErrorCode::kInvalidArgument);
}

// A file that cannot be opened gives an empty string, so a wrong path shows up later as a failed
// conversion or a missing copy.
std::string TestdataFile(const std::string& name) {
  std::ifstream in(std::string(TAVRIMO_TESTDATA_DIR) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* const kWordType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

/// A reply with a quoted-printable body, an HTML alternative and an attachment.
const std::string kPoolMessage =
    "From: Dana Clerk <dana@village.example>\r\n"
    "To: board@village.example\r\n"
    "Cc: pool@village.example\r\n"
    "Date: Tue, 3 Mar 2026 09:15:00 -0500\r\n"
    "Subject: =?UTF-8?Q?Pool_hours_=E2=80=94_summer?=\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
    "--b1\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
    "The lifeguards start on June 1. Caf=C3=A9 closes at six.\r\n"
    "--b1\r\n"
    "Content-Type: application/pdf\r\n"
    "Content-Disposition: attachment; filename=\"schedule.pdf\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\n"
    "JVBERi0xLjQK\r\n"
    "--b1--\r\n";

TEST(EmailPageTest, HeadersBodyAndAttachmentNamesAreSetAsText) {
  auto page = render::EmailPageText(kPoolMessage);
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_NE(page->find("From: Dana Clerk <dana@village.example>"), std::string::npos) << *page;
  EXPECT_NE(page->find("To: board@village.example"), std::string::npos);
  EXPECT_NE(page->find("Cc: pool@village.example"), std::string::npos);
  EXPECT_NE(page->find("Date: Tue, 3 Mar 2026 09:15:00 -0500"), std::string::npos);
  // The header is an encoded word: the underscores are spaces and the three bytes E2 80 94 are one
  // dash, so it has to be decoded before it is set.
  EXPECT_NE(page->find("Subject: Pool hours \u2014 summer"), std::string::npos);
  EXPECT_NE(page->find("Caf\u00e9 closes at six."), std::string::npos) << "decoded body";
  EXPECT_NE(page->find("Attachment: schedule.pdf"), std::string::npos);
  EXPECT_EQ(page->find("JVBERi0x"), std::string::npos) << "attachment bytes are not shown";

  // An HTML-only message shows its text without the tags.
  auto html = render::EmailPageText(
      "From: a@b.example\r\nSubject: Notice\r\nContent-Type: text/html\r\n\r\n"
      "<p>Meeting <b>moved</b></p><script>x</script>");
  ASSERT_TRUE(html.ok());
  // The source has one space here; the second is left where the opening tag was, which keeps words
  // apart that only a tag divides.
  EXPECT_NE(html->find("Meeting  moved"), std::string::npos) << *html;
  EXPECT_EQ(html->find("<b>"), std::string::npos);
}

TEST(OfficeConversionTest, OnlyKnownOfficeTypesHaveAnExtensionAndTheDeadlineHolds) {
  EXPECT_EQ(render::OfficeExtensionFor(kWordType), "docx");
  EXPECT_EQ(render::OfficeExtensionFor("application/vnd.ms-excel"), "xls");
  EXPECT_EQ(render::OfficeExtensionFor("application/vnd.ms-powerpoint"), "ppt");
  EXPECT_EQ(render::OfficeExtensionFor("text/html"), "");
  // Stops at once where the converter is not installed, since the steps after this need it.
  ASSERT_FALSE(render::OfficeConverterPath().empty()) << "LibreOffice is part of the set-up";

  auto folder = render::ScratchFolder::Make("tavrimo-office-test-");
  ASSERT_TRUE(folder.ok());
  // The extension is the only outside word on the command line: anything but letters is refused.
  auto odd =
      render::ConvertOfficeToPdf("x", "docx --help", folder->path(), std::chrono::seconds(30));
  ASSERT_FALSE(odd.ok());
  EXPECT_EQ(odd.error().code, ErrorCode::kInvalidArgument);
  // No time at all: the converter is stopped and the document gets no copy.
  auto late = render::ConvertOfficeToPdf(TestdataFile("office/budget-letter.docx"), "docx",
                                         folder->path(), std::chrono::seconds(0));
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().code, ErrorCode::kInvalidArgument);
  // Unreadable documents carry the same error code, so the message is what shows that the time
  // limit ended this one.
  EXPECT_NE(late.error().message.find("too long"), std::string::npos) << late.error().message;
  // The path is copied first because the folder object is moved from next. The moved-to object
  // dies at the end of its block and takes the folder with it.
  const auto kept = folder->path();
  { auto gone = std::move(*folder); }
  EXPECT_FALSE(std::filesystem::exists(kept)) << "the work folder is removed";
}

// Takes the place of the address signer: it keeps each request and answers with an address made of
// tenant and key, so that tests can compare the address and find the object.
class RecordingReads : public FakeUploads {
 public:
  Result<std::string> PresignGet(const ops::ReadUrlRequest& request) override {
    requests.push_back(request);
    return "http://objects.test/get/" + request.tenant_id + "/" + request.object_key;
  }
  std::vector<ops::ReadUrlRequest> requests;
};

/// The data service with a real object store and review-copy service in a temporary folder.
class RenderUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrimo-render-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so the string must be writable and
    // is copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    objects_ = std::make_shared<objects::ObjectStore>(dir_);
    // Converting an Office file starts LibreOffice; a busy test machine gets room for it.
    render::StampLimits roomy;
    roomy.max_time = std::chrono::seconds(300);
    copies_ = std::make_unique<render::ReviewCopyService>(objects_, roomy);
    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    app::OptionalServices optional;
    // The service gets a plain pointer, and copies_ keeps ownership.
    optional.review_copies = copies_.get();
    service_ = std::make_unique<app::DataService>(*store_, reads_, desk_, optional);

    // The time zone decides how the stamp shows the time. The extra type is written with spaces
    // and capitals on purpose: it has to match the plain "image/tiff" of the scan below.
    Seed("Tenant", "tenant-a",
         {{"id", "tenant-a"},
          {"name", "A"},
          {"timezone", "America/Los_Angeles"},
          {"supportedPreviewTypesJson", R"({"v":1,"types":[" Image/TIFF "]})"}});
    Seed("Tenant", "tenant-b", {{"id", "tenant-b"}, {"name", "B"}});
    // The viewer's name on the stamp comes from this record, found by the user id; the caller
    // context below carries no name.
    Seed("Membership", "tenant-a",
         {{"userId", "rita"},
          {"displayName", "Rita Reviewer"},
          {"roles", json::array({"reviewer"})}});
    Seed("Request", "tenant-a", {{"id", "req-1"}, {"status", "routed"}});
    Seed("Request", "tenant-b", {{"id", "req-b"}, {"status", "routed"}});
    File("tenant-a", "report", "application/pdf", TwoPagePdf());
    File("tenant-a", "photo", "image/png", MakePicture(64, 48, 0x3366ccff));
    // The parameter after the semicolon has to be ignored when the type is matched.
    File("tenant-a", "snapshot", "image/jpeg; quality=high",
         MakePicture(64, 48, 0x3366ccff, "jpeg"));
    File("tenant-a", "scan", "image/tiff", MakePicture(64, 48, 0x3366ccff, "tiff"));
    File("tenant-a", "bitmap", "image/bmp", MakePicture(64, 48, 0x3366ccff, "bmp"));
    File("tenant-a", "notes", "text/plain; charset=utf-8", "just some notes");
    File("tenant-a", "letter", kWordType, TestdataFile("office/budget-letter.docx"));
    // Starts like a zip archive, as a real Word file does, but holds nothing that can be
    // converted.
    File("tenant-a", "garbled", kWordType, "PK\x03\x04 not really a zip");
    File("tenant-a", "message", "message/rfc822", kPoolMessage);
    File("tenant-a", "broken", "application/pdf", "%PDF-1.7 this is not really a PDF");
    // Holds the same good PDF as "report", so a refusal can only come from the scan state.
    File("tenant-a", "infected", "application/pdf", TwoPagePdf(), {{"scanState", "infected"}});
    File("tenant-a", "scanning", "application/pdf", TwoPagePdf(), {{"scanState", "pending"}});
    File("tenant-b", "theirs", "application/pdf", TwoPagePdf(), {{"requestId", "req-b"}});

    rita_.tenant_id = "tenant-a";
    rita_.user_id = "rita";
    rita_.roles = {"reviewer"};
    // Printed on the stamp as the viewer's address.
    rita_.client_address = "203.0.113.7";
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A failed assertion returns from this helper only and SetUp carries on, but googletest then
  // skips the test body because of the fatal failure.
  void Seed(const char* model, const std::string& tenant, const json& input) {
    auto created = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel(model), tenant, input);
    });
    ASSERT_TRUE(created.ok()) << created.error().message;
  }

  // Writes the record and the bytes together. The service finds the bytes by a key formed from the
  // request and file ids, so both halves must use the same ids.
  void File(const std::string& tenant, const std::string& id, const std::string& type,
            const std::string& bytes, const json& extra = json::object()) {
    json node = {{"id", id},
                 {"requestId", "req-1"},
                 {"name", id + ".bin"},
                 {"size", bytes.size()},
                 {"contentHash", std::string(64, 'a')},
                 {"contentType", type},
                 {"scanState", "clean"},
                 {"state", "internal_pending_review"}};
    // The extras have to be merged before the key is formed: "theirs" replaces requestId and so
    // lands under requests/req-b/files/theirs.
    node.update(extra);
    Seed("FileNode", tenant, node);
    const std::string key = "requests/" + node["requestId"].get<std::string>() + "/files/" + id;
    ASSERT_TRUE(objects_->Put(tenant, key, bytes, type).ok());
  }

  json Render(const ops::CallContext& caller, const std::string& file, const std::string& kind) {
    return service_->Execute(caller,
                             {{"query",
                               "mutation ($f: ID!, $k: String!) { getFileRenderUrl(fileNodeId: $f, "
                               "renderKind: $k) }"},
                              {"variables", {{"f", file}, {"k", kind}}}});
  }

  // An empty string means that the call went through, so the tests compare with "" in both
  // directions.
  static std::string FirstError(const json& answer) {
    if (!answer.contains("errors") || answer["errors"].empty()) return "";
    return answer["errors"][0].value("message", "");
  }

  // The mutation returns its document as JSON text inside the JSON answer, so it is parsed a
  // second time; any other value gives null.
  static json Doc(const json& answer) {
    const auto& value = answer["data"]["getFileRenderUrl"];
    return value.is_string() ? json::parse(value.get<std::string>()) : json();
  }

  /// The bytes behind the last address handed out.
  std::string LastIssuedBytes() {
    // Also gives "" when the object cannot be read, so the page or size checks in the callers fail
    // instead of reading stale data.
    if (reads_.requests.empty()) return "";
    const auto& last = reads_.requests.back();
    auto stored = objects_->Read(last.tenant_id, last.object_key);
    return stored.ok() ? stored->bytes : std::string();
  }

  // Looks at the folder itself and not through the service. A missing folder sets the error code
  // and counts as 0, which is what the refusal test expects.
  std::size_t CopiesOnDisk(const std::string& tenant) {
    const auto folder = dir_ / "objects" / tenant / "review-copies";
    std::error_code ec;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      // Names that begin with a dot are not counted as copies.
      if (it->path().filename().string().front() != '.') ++count;
    }
    return count;
  }

  json Events(const std::string& type) {
    // A copy of the caller with another role does the listing, so rita_ stays a reviewer. The
    // tenant is unchanged, so these are tenant-a's events.
    ops::CallContext officer = rita_;
    officer.roles = {"rao"};
    auto answer = service_->Execute(
        officer,
        {{"query", "{ listEvents(limit: 1000) { items { type fileNodeId payloadJson } } }"}});
    json out = json::array();
    for (const auto& e : answer["data"]["listEvents"]["items"]) {
      if (e["type"] == type) out.push_back(e);
    }
    return out;
  }

  std::filesystem::path dir_;
  std::shared_ptr<objects::ObjectStore> objects_;
  std::unique_ptr<render::ReviewCopyService> copies_;
  RecordingReads reads_;
  RecordingDeskSink desk_;
  std::unique_ptr<store::Store> store_;
  // Declared after the store, the signer, the sink and the copy service that it refers to, so it
  // is destroyed before them.
  std::unique_ptr<app::DataService> service_;
  ops::CallContext rita_;
};

TEST_F(RenderUrlTest, PreviewOfAPdfIsAStampedCopyNamingTheViewerTimeAndAddress) {
  const json answer = Render(rita_, "report", "preview");
  ASSERT_EQ(FirstError(answer), "");
  const json doc = Doc(answer);
  EXPECT_EQ(doc["watermarked"], true);
  EXPECT_EQ(doc["contentType"], "application/pdf");
  // The document and the signed request have to name the same lifetime, 300 seconds, or a viewer
  // would be told a wrong expiry.
  EXPECT_EQ(doc["expiresIn"], 300);
  EXPECT_FALSE(doc.contains("warning"));
  ASSERT_EQ(reads_.requests.size(), 1u);
  const auto& issued = reads_.requests[0];
  EXPECT_EQ(issued.tenant_id, "tenant-a");
  // rfind from position 0 matches only at the start, so this says that the key lies in the
  // review-copies folder and is not the original's key.
  EXPECT_EQ(issued.object_key.rfind("review-copies/", 0), 0u) << issued.object_key;
  EXPECT_EQ(issued.lifetime, std::chrono::seconds(300));
  // A preview asks for no file name; the download test expects one.
  EXPECT_EQ(issued.file_name, "");
  EXPECT_EQ(doc["url"], "http://objects.test/get/tenant-a/" + issued.object_key);

  const auto pages = ReadPdf(LastIssuedBytes());
  ASSERT_EQ(pages.size(), 2u);
  // The agency works on Pacific time; the viewer is named from their membership.
  const std::regex stamp(
      "Review copy \u00b7 Rita Reviewer \u00b7 \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2} P[SD]T \u00b7 "
      "203\\.0\\.113\\.7 \u00b7 Not released");
  // The time depends on when the test runs, so the stamp is matched by pattern; the zone may be
  // PST or PDT with the season.
  for (const auto& page : pages) EXPECT_TRUE(std::regex_search(page.text, stamp)) << page.text;
  EXPECT_NE(pages[0].text.find("apples on page one"), std::string::npos);

  const json viewed = Events("file.viewed");
  ASSERT_EQ(viewed.size(), 1u);
  EXPECT_EQ(json::parse(viewed[0]["payloadJson"].get<std::string>())["watermarked"], true);
}

TEST_F(RenderUrlTest, DownloadIsTheStampedCopyUnderItsOwnName) {
  const json doc = Doc(Render(rita_, "report", "download"));
  EXPECT_EQ(doc["watermarked"], true);
  ASSERT_EQ(reads_.requests.size(), 1u);
  // The record is named report.bin, so the extension is replaced by that of the PDF copy and not
  // kept.
  EXPECT_EQ(reads_.requests[0].file_name, "report-review-copy.pdf");
  EXPECT_EQ(ReadPdf(LastIssuedBytes()).size(), 2u);
  EXPECT_EQ(Events("file.downloaded").size(), 1u);
}

TEST_F(RenderUrlTest, EachKindOfFileGetsTheAnswerItsTypeAllows) {
  // The two failing files differ on download: the Word original is handed out with a warning,
  // while the PDF that cannot be stamped is withheld.
  const struct {
    const char* file;
    const char* kind;
    bool url;
    bool watermarked;
    const char* content_type;
    const char* warning;  // "" → none
    const char* text;     // on the stamped PDF's page
  } cases[] = {
      {"photo", "preview", true, true, "image/png", "", ""},
      {"snapshot", "preview", true, true, "image/png", "", ""},  // parameters ignored
      {"scan", "preview", true, true, "image/png", "", ""},      // the agency's own extra type
      {"notes", "preview", true, true, "application/pdf", "", "just some notes"},
      {"letter", "preview", true, true, "application/pdf", "", "town pool"},
      {"message", "preview", true, true, "application/pdf", "", "Subject: Pool hours"},
      {"bitmap", "preview", false, false, "application/pdf", "preview-unavailable", ""},
      // A file no copy can be made of says so; it is not "not ready yet".
      {"garbled", "preview", false, false, "application/pdf", "preview-failed", ""},
      {"garbled", "download", true, false, kWordType, "original-file", ""},
      {"broken", "preview", false, false, "application/pdf", "preview-failed", ""},
      {"broken", "download", false, false, "application/pdf", "preview-failed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.kind);
    // Cleared for each case so that the last address and the checks for an empty list concern this
    // case alone.
    reads_.requests.clear();
    const json answer = Render(rita_, c.file, c.kind);
    ASSERT_EQ(FirstError(answer), "");
    const json doc = Doc(answer);
    EXPECT_EQ(doc.contains("url"), c.url);
    EXPECT_EQ(doc["watermarked"], c.watermarked);
    EXPECT_EQ(doc["contentType"], c.content_type);
    EXPECT_EQ(doc.value("warning", ""), c.warning);
    if (c.watermarked && doc["contentType"] == "image/png") {
      const Pixels shown = Decode(LastIssuedBytes());
      // The source pictures are 64 by 48, well below the size limit, so the copy keeps their size
      // whatever the source format was.
      EXPECT_EQ(shown.width, 64);
      EXPECT_EQ(shown.height, 48);
    } else if (c.watermarked) {
      const auto pages = ReadPdf(LastIssuedBytes());
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_NE(pages[0].text.find(c.text), std::string::npos) << pages[0].text;
      EXPECT_NE(pages[0].text.find("Rita Reviewer"), std::string::npos);
    } else if (c.url) {
      ASSERT_EQ(reads_.requests.size(), 1u);
      // The address leads to the stored original itself, not to a copy.
      EXPECT_EQ(reads_.requests[0].object_key, std::string("requests/req-1/files/") + c.file);
    } else {
      EXPECT_TRUE(reads_.requests.empty());
    }
  }
  // The original handed out is on the record as plainly unstamped; nothing shown, nothing logged.
  const json downloads = Events("file.downloaded");
  // Of the two downloads tried, only the Word file was handed out; the refused PDF must leave no
  // event.
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(json::parse(downloads[0]["payloadJson"].get<std::string>())["watermarked"], false);
  // One for each preview that had an address: photo, snapshot, scan, notes, letter and message.
  EXPECT_EQ(Events("file.viewed").size(), 6u);
}

TEST_F(RenderUrlTest, QuarantinedAndOtherAgenciesFilesAreRefusedWithoutACopy) {
  // Has the officer role in its own agency, so the refusal for "report" comes from the tenant and
  // not from a weak role.
  ops::CallContext outsider;
  outsider.tenant_id = "tenant-b";
  outsider.user_id = "bob";
  outsider.roles = {"rao"};
  outsider.client_address = "198.51.100.9";
  const struct {
    const char* name;
    const ops::CallContext* caller;
    const char* file;
  } cases[] = {
      {"infected", &rita_, "infected"},
      {"still scanning", &rita_, "scanning"},
      {"another agency's file", &rita_, "theirs"},
      {"from another agency", &outsider, "report"},
      {"unknown", &rita_, "nothing-here"},
  };
  for (const auto& c : cases) {
    for (const char* kind : {"preview", "download"}) {
      EXPECT_NE(FirstError(Render(*c.caller, c.file, kind)), "") << c.name << " " << kind;
    }
  }
  // No address was signed, and the checks after this show that no copy was drawn or event written
  // on the way to the refusal.
  EXPECT_TRUE(reads_.requests.empty());
  EXPECT_EQ(CopiesOnDisk("tenant-a"), 0u);
  EXPECT_EQ(CopiesOnDisk("tenant-b"), 0u);
  EXPECT_EQ(Events("file.viewed").size(), 0u);
  EXPECT_EQ(Events("file.downloaded").size(), 0u);
}

TEST_F(RenderUrlTest, CopiesPastTheirLifetimeAreRemovedWhenTheNextIsMade) {
  ASSERT_EQ(FirstError(Render(rita_, "photo", "preview")), "");
  ASSERT_EQ(CopiesOnDisk("tenant-a"), 1u);
  // The key is kept as a string of its own, since the next render makes another request the last
  // one.
  const std::string first = reads_.requests.back().object_key;
  // The first copy was written an hour ago.
  const auto path = objects_->BytesPath("tenant-a", first);
  // Moves the file's time back an hour, far past the 300 seconds an address lives, so the test
  // needs no waiting.
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_EQ(FirstError(Render(rita_, "photo", "preview")), "");
  // The count alone would also be 1 if the old copy had stayed and no new one was written, so the
  // two lookups below tell which one is left.
  EXPECT_EQ(CopiesOnDisk("tenant-a"), 1u);
  EXPECT_FALSE(objects_->Stat("tenant-a", first).ok());
  EXPECT_TRUE(objects_->Stat("tenant-a", reads_.requests.back().object_key).ok());
}

}  // namespace
}  // namespace tavrimo::testing
