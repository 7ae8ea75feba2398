// Text recognition at intake: Tesseract on a scanned PDF (no text layer) and a scanned image,
// and the two operations around it (an upload address with a token, then the text for the token).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desk_services_fixture.h"
#include "ocr/text_recognition.h"
#include "sandbox/child_process.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(TAVRIMO_TESTDATA_DIR) + "/ocr/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Lower-cased, so that the assertions do not depend on how the engine reads capitals.
std::string Lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

/// Recognition as the server runs it, in a child process: the engine's worker threads must never
/// exist in a process that later forks for more recognition (the children would wait on them).
Result<std::string> RecognizedInChild(const std::string& bytes) {
  sandbox::ChildLimits limits;
  auto ran = sandbox::RunInChild([&] { return ocr::RecognizeDocument(bytes); }, limits,
                                 "reading the test scan");
  if (!ran) return ran.error();
  return std::move(*ran);
}

TEST(TextRecognitionTest, ReadsAScannedPdfAndAScannedImage) {
  for (const char* name : {"scanned-request.pdf", "scanned-request.png"}) {
    const std::string bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty()) << name;
    auto text = RecognizedInChild(bytes);
    ASSERT_TRUE(text.ok()) << name << ": " << text.error().message;
    const std::string lowered = Lower(*text);
    for (const char* word : {"please send", "2025", "paving contract", "elm street"}) {
      EXPECT_NE(lowered.find(word), std::string::npos)
          << name << " lacks \"" << word << "\" in: " << *text;
    }
  }
}

TEST(TextRecognitionTest, RefusesWhatIsNeitherAPdfNorAnImage) {
  for (const std::string& bytes :
       {std::string(), std::string("just some text"), std::string("%PDF-1.4 broken")}) {
    auto text = RecognizedInChild(bytes);
    ASSERT_FALSE(text.ok()) << bytes;
    EXPECT_EQ(text.error().code, ErrorCode::kInvalidArgument) << bytes;
  }
}

class IntakeOcrTest : public DeskServicesFixture {
 protected:
  json Sign(const ops::CallContext& caller, const json& size) {
    auto answer =
        Run(caller, "mutation ($s: Int) { getIntakeOcrUploadUrl(op: \"sign\", size: $s) }",
            {{"s", size}});
    if (answer.contains("errors")) return answer;
    return json::parse(answer["data"]["getIntakeOcrUploadUrl"].get<std::string>());
  }
  json Recognize(const ops::CallContext& caller, const std::string& token) {
    return Run(caller, "mutation ($t: String!) { ocrIntakeArtifact(op: \"ocr\", token: $t) }",
               {{"t", token}});
  }
};

TEST_F(IntakeOcrTest, SignedUploadThenRecognition) {
  const std::string pdf = Fixture("scanned-request.pdf");
  auto signed_url = Sign(alice_, static_cast<std::int64_t>(pdf.size()));
  ASSERT_TRUE(signed_url["token"].is_string()) << signed_url.dump();
  const std::string token = signed_url["token"];
  EXPECT_EQ(signed_url["url"], "http://objects.test/tenant-a/intake/ocr/" + token);
  // What the PUT to that address stores:
  ASSERT_TRUE(objects_->Put("tenant-a", "intake/ocr/" + token, pdf, "application/pdf").ok());

  // Another agency holding the token finds nothing: uploads are kept per agency.
  EXPECT_NE(FirstError(Recognize(bob_, token)).find("no uploaded file"), std::string::npos);

  auto answer = Recognize(alice_, token);
  ASSERT_FALSE(answer.contains("errors")) << answer.dump();
  const json result = json::parse(answer["data"]["ocrIntakeArtifact"].get<std::string>());
  EXPECT_NE(Lower(result["text"].get<std::string>()).find("paving contract"), std::string::npos)
      << result.dump();
  // The scan is not kept once read.
  EXPECT_EQ(objects_->Stat("tenant-a", "intake/ocr/" + token).error().code, ErrorCode::kNotFound);
  EXPECT_NE(FirstError(Recognize(alice_, token)).find("no uploaded file"), std::string::npos);
}

TEST_F(IntakeOcrTest, RefusesBadSizesTokensAndRoles) {
  EXPECT_NE(FirstError(Sign(alice_, 8 * 1024 * 1024 + 1)).find("too large"), std::string::npos);
  EXPECT_NE(FirstError(Sign(alice_, 0)).find("positive"), std::string::npos);
  EXPECT_NE(FirstError(Sign(alice_, nullptr)).find("positive"), std::string::npos);
  EXPECT_EQ(FirstError(Run(alice_, "mutation { getIntakeOcrUploadUrl(op: \"put\", size: 10) }")),
            "op must be sign");
  for (const char* token : {"../../etc/passwd", "ABCDEF", "0123456789abcdef0123456789abcdeg", ""}) {
    EXPECT_EQ(FirstError(Recognize(alice_, token)), "unknown OCR token") << token;
  }
  auto responder = alice_;
  responder.roles = {"dept-responder"};
  EXPECT_NE(FirstError(Sign(responder, 100)).find("Not Authorized"), std::string::npos);
  EXPECT_NE(FirstError(Recognize(responder, std::string(32, 'a'))).find("Not Authorized"),
            std::string::npos);
  // Without text recognition configured the operation says so.
  service_ = BareService();
  EXPECT_EQ(FirstError(Recognize(alice_, std::string(32, 'a'))),
            "text recognition is not configured");
}

}  // namespace
}  // namespace tavrimo::testing
