// Blacked-out copies: the verifier that refuses a copy still carrying text or hidden data, and
// the operations that pair a verified copy with its original.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <string>
#include <vector>

#include "app/stored_object_reader.h"
#include "core/encoding.h"
#include "desk_services_fixture.h"
#include "hostile_pdf.h"
#include "redacted_copy_bytes.h"
#include "redaction/copy_verifier.h"
#include "redaction/page_picture_pdf.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// ---- the verifier ---------------------------------------------------------------------------

TEST(RedactedCopyVerifierTest, AcceptsPictureOnlyCopies) {
  EXPECT_TRUE(
      redaction::VerifyRedactedCopy(BuildPdf(PictureOnlyObjects()), "application/pdf").ok());
  EXPECT_TRUE(redaction::VerifyRedactedCopy(Png(), "image/png").ok());
  // A pHYs chunk is nine bytes long and carries no text, so it is allowed. The type is matched
  // despite its capitals and its parameter.
  EXPECT_TRUE(redaction::VerifyRedactedCopy(Png(Chunk("pHYs", std::string(9, '\x01'))),
                                            "Image/PNG; charset=binary")
                  .ok());
}

TEST(RedactedCopyVerifierTest, RefusesEveryPlaceHiddenTextCanHide) {
  // The expected word ties a refusal to its cause. Without it, a row would still pass if the
  // verifier refused the file for some unrelated fault.
  struct Case {
    const char* what;
    std::string bytes;
    std::string type;
    const char* reason;  // a word of the refusal
  };
  // The extra text goes inside the page dictionary, so it is the only difference from the PDF
  // accepted in the test above.
  auto objects_with = [](const std::string& page_extra) {
    return BuildPdf(PictureOnlyObjects(page_extra));
  };
  // The picture-only list has five objects, so an appended one becomes number 6. That is the
  // number the /Info entry and the /Metadata entry refer to.
  std::vector<std::string> with_info = PictureOnlyObjects();
  with_info.push_back("<< /Author (Jane Doe) /Producer (Writer) >>");
  std::vector<std::string> with_xmp = PictureOnlyObjects();
  // The catalog is replaced so that the metadata stream is reachable from the document root.
  with_xmp[0] = "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R >>";
  with_xmp.push_back(Stream("/Type /Metadata /Subtype /XML", "<x:xmpmeta>Jane</x:xmpmeta>"));
  const std::string pdf = BuildPdf(PictureOnlyObjects());
  // The explicit string lengths keep embedded zero bytes: "Author", a zero and "Jane Doe" make 6 +
  // 1 + 8 = 15. The damaged PNG is cut at 40 bytes: the signature takes 8 and IHDR 25, so 7 bytes
  // of the IDAT chunk remain, not even its whole type.
  const std::vector<Case> cases = {
      {"text on a page", PdfWithText("Jane Doe lives at 12 Elm"), "application/pdf", "font"},
      {"annotations", objects_with(" /Annots [<< /Subtype /Text /Contents (Jane) >>]"),
       "application/pdf", "annotations"},
      {"a script spelled with an escape", objects_with(" /A#41 << /S /J#53 /JS (app.alert(1)) >>"),
       "application/pdf", "automatic actions"},
      {"document properties", BuildPdf(with_info, " /Info 6 0 R"), "application/pdf", "properties"},
      {"XMP", BuildPdf(with_xmp), "application/pdf", "XMP"},
      {"an earlier revision",
       pdf + "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 1 >>\n"
             "startxref\n9\n%%EOF\n",
       "application/pdf", "earlier versions"},
      {"bytes after the end", BuildPdf(PictureOnlyObjects(), "", "Jane Doe, 12 Elm Street"),
       "application/pdf", "after its end"},
      {"compressed object streams", objects_with(" /X << /Type /ObjStm >>"), "application/pdf",
       "compressed object"},
      {"not a PDF at all", "Jane Doe", "application/pdf", "not a PDF"},
      {"a PNG text chunk", Png(Chunk("tEXt", std::string("Author\0Jane Doe", 15))), "image/png",
       "tEXt"},
      {"a PNG compressed text chunk", Png(Chunk("zTXt", std::string("Comment\0\0x", 10))),
       "image/png", "zTXt"},
      {"PNG international text", Png(Chunk("iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22))),
       "image/png", "iTXt"},
      {"PNG EXIF", Png(Chunk("eXIf", "MM\0*")), "image/png", "eXIf"},
      {"bytes after IEND", Png("", "Jane Doe"), "image/png", "after its end"},
      {"a damaged chunk", Png().substr(0, 40), "image/png", "cut short"},
      {"another type", "GIF89a", "image/gif", "PDF of page pictures or a PNG"},
      {"nothing", "", "application/pdf", "empty"},
  };
  for (const auto& c : cases) {
    auto verdict = redaction::VerifyRedactedCopy(c.bytes, c.type);
    // This has to be an assertion that stops the test, because the next lines read the error,
    // which an accepted file does not have.
    ASSERT_FALSE(verdict.ok()) << c.what;
    EXPECT_EQ(verdict.error().code, ErrorCode::kInvalidArgument) << c.what;
    EXPECT_NE(verdict.error().message.find(c.reason), std::string::npos)
        << c.what << ": " << verdict.error().message;
  }
}

TEST(RedactedCopyVerifierTest, RefusesTextAndDamagedPdfs) {
  // Text on a page, and any truncation of such a file, is never accepted.
  auto verdict = redaction::VerifyPictureOnlyPdf(PdfWithText("Jane Doe"));
  ASSERT_FALSE(verdict.ok());
  // Nothing survives a hostile truncation either.
  const std::string text_pdf = PdfWithText("Jane Doe");
  // The cuts leave just "%PDF-", half the file, and a file whose end marker is broken: the last
  // six bytes are "%%EOF" and a newline, so dropping three leaves "%%E".
  for (std::size_t cut : {std::size_t{5}, text_pdf.size() / 2, text_pdf.size() - 3}) {
    EXPECT_FALSE(redaction::VerifyPictureOnlyPdf(text_pdf.substr(0, cut)).ok()) << cut;
  }
}

// ---- the operations -------------------------------------------------------------------------

class RedactedCopyOpsTest : public DeskServicesFixture {
 protected:
  // The base set-up has to come first, since the lines below use the store, the object store and
  // the OCR member it provides.
  void SetUp() override {
    DeskServicesFixture::SetUp();
    // The service options receive a bare pointer to the reader, so the fixture itself has to own
    // it.
    reader_ = std::make_unique<app::ObjectStoreReader>(objects_);
    app::OptionalServices optional{&letters_, ocr_.get(), nullptr};
    optional.stored_objects = reader_.get();
    service_ = std::make_unique<app::DataService>(*store_, readable_uploads_, desk_, optional);
    // The request must exist before any file is made, because MakeFile writes its id into the node
    // and Upload builds the object key from it.
    request_id_ = SubmitRequest(alice_, "Pat");
    ASSERT_FALSE(request_id_.empty());
    original_id_ = MakeFile("needs_redaction");
    // The reviewer is the same caller as alice_ with the roles replaced, so both act in one
    // tenant. alice_ keeps her own roles for the calls that use her.
    reviewer_ = alice_;
    reviewer_.roles = {"reviewer"};
  }

  // Writes the node straight through the model store, so a test can start from any state without
  // walking the workflow to it. The hash is a filler of 64 characters and no bytes are stored. A
  // failed create is recorded and gives an empty id.
  std::string MakeFile(const std::string& state, const std::string& tenant = "tenant-a") {
    json node = {{"requestId", request_id_},
                 {"name", "minutes.pdf"},
                 {"contentType", "application/pdf"},
                 {"size", 100},
                 {"contentHash", std::string(64, 'a')},
                 {"state", state}};
    auto created = store_->With([&](store::ModelStore& models) {
      return models.Create(*models.schema().FindModel("FileNode"), tenant, node);
    });
    EXPECT_TRUE(created.ok()) << created.error().message;
    return created.ok() ? (*created)["id"].get<std::string>() : "";
  }

  // Reads the saved node from the store instead of trusting a mutation's answer. It looks in
  // tenant-a only, and a missing node is recorded as a failure and returned as null.
  json Node(const std::string& id) {
    auto node = store_->With([&](store::ModelStore& models) {
      return models.Get(*models.schema().FindModel("FileNode"), "tenant-a", id);
    });
    EXPECT_TRUE(node.ok() && node->has_value()) << id;
    return node.ok() && node->has_value() ? **node : json();
  }

  // Sends the mutation and returns the raw answer, errors included. A full save calls it twice
  // with the same arguments: the first call names a pending copy, Upload then stores the bytes,
  // and the second call checks them and pairs the copy. An empty `hash_override` means the hash is
  // computed from `bytes`.
  json Create(
      const ops::CallContext& caller, const std::string& original, const std::string& bytes,
      const std::string& type, const std::string& hash_override = "",
      const std::string& disposition = R"({"v":2,"kind":"pdf","method":"pdf-rebuild-image"})") {
    return Run(caller,
               "mutation ($o: ID!, $h: String!, $s: Int!, $t: String!, $d: AWSJSON) { "
               "createRedactedArtifact(originalId: $o, contentHash: $h, size: $s, contentType: $t, "
               "metadataDispositionJson: $d) { id state pairedOriginalId name } }",
               {{"o", original},
                {"h", hash_override.empty() ? Sha256Hex(bytes) : hash_override},
                {"s", static_cast<std::int64_t>(bytes.size())},
                {"t", type},
                {"d", disposition}});
  }

  /// What the PUT to the copy's upload address stores.
  void Upload(const json& copy, const std::string& bytes, const std::string& type) {
    // The key has to be built just as the service builds it, or the second Create would find no
    // bytes. A failed assertion here leaves this helper only, not the calling test.
    ASSERT_TRUE(objects_
                    ->Put("tenant-a",
                          "requests/" + request_id_ + "/files/" + copy["id"].get<std::string>(),
                          bytes, type)
                    .ok());
  }

  // Checks the state and the pairing together, because locking an original changes both. It looks
  // at `original_id_` only, so tests that make further originals check those themselves.
  void ExpectOriginalUntouched() {
    const json original = Node(original_id_);
    EXPECT_EQ(original["state"], "needs_redaction");
    EXPECT_TRUE(original["pairedRedactedId"].is_null()) << original.dump();
  }

  ReadingUploads readable_uploads_;
  std::unique_ptr<app::ObjectStoreReader> reader_;
  ops::CallContext reviewer_;
  std::string request_id_;
  std::string original_id_;
};

TEST_F(RedactedCopyOpsTest, AVerifiedCopyIsPairedAndTheOriginalLocked) {
  const std::string copy_bytes = BuildPdf(PictureOnlyObjects());
  // Nothing has been uploaded yet, so the answer can only be a pending copy.
  auto first = Create(reviewer_, original_id_, copy_bytes, "application/pdf");
  ASSERT_FALSE(first.contains("errors")) << first.dump();
  const json pending = first["data"]["createRedactedArtifact"];
  EXPECT_EQ(pending["state"], "redaction_pending");
  EXPECT_EQ(pending["name"], "minutes.pdf (redacted)");
  // Until the copy is checked, nothing about the original changes.
  ExpectOriginalUntouched();
  // The upload address binds the declared checksum, so the store takes only those bytes.
  auto url = Run(reviewer_, "mutation ($f: ID!) { getFileUploadUrl(fileNodeId: $f) }",
                 {{"f", pending["id"]}});
  ASSERT_FALSE(url.contains("errors")) << url.dump();
  EXPECT_TRUE(
      json::parse(url["data"]["getFileUploadUrl"].get<std::string>()).contains("checksumSha256"));

  Upload(pending, copy_bytes, "application/pdf");
  auto second = Create(reviewer_, original_id_, copy_bytes, "application/pdf");
  ASSERT_FALSE(second.contains("errors")) << second.dump();
  const json copy = second["data"]["createRedactedArtifact"];
  // Repeating the call continues with the same node instead of creating a second copy.
  EXPECT_EQ(copy["id"], pending["id"]);
  EXPECT_EQ(copy["state"], "redacted");
  EXPECT_EQ(copy["pairedOriginalId"], original_id_);
  // The link is held on both sides, so the original is read back to see that it names the copy as
  // well.
  const json original = Node(original_id_);
  EXPECT_EQ(original["state"], "locked_internal");
  EXPECT_EQ(original["pairedRedactedId"], copy["id"]);

  // The locked original can be neither blacked out again nor moved back by a review decision,
  // and the pairing cannot be undone by a plain update.
  EXPECT_NE(FirstError(Create(reviewer_, original_id_, copy_bytes, "application/pdf"))
                .find("locked original"),
            std::string::npos);
  EXPECT_NE(FirstError(Run(reviewer_,
                           "mutation ($f: ID!) { transitionFileNode(fileId: $f, expectedState: "
                           "\"locked_internal\", to: \"cleared\") }",
                           {{"f", original_id_}}))
                .find("cannot be moved"),
            std::string::npos);
  EXPECT_NE(FirstError(Run(alice_,
                           "mutation ($f: ID!) { updateFileNode(input: {id: $f, "
                           "pairedRedactedId: null}) { id } }",
                           {{"f", original_id_}}))
                .find("its own operation"),
            std::string::npos);
  // Recovery is for broken pairs. This copy has its bytes, so the call must fail and the lock must
  // hold, as the last check confirms.
  EXPECT_TRUE(Run(reviewer_, "mutation ($f: ID!) { recoverOrphanedRedactionLock(fileNodeId: $f) }",
                  {{"f", original_id_}})
                  .contains("errors"));
  EXPECT_EQ(Node(original_id_)["state"], "locked_internal");
}

TEST_F(RedactedCopyOpsTest, TheCopyCarriesEveryBoxsLegalReason) {
  // The original was sent for blacking out with one reason; the boxes name that one again, a
  // second one, and values that are not reasons at all.
  ASSERT_TRUE(store_
                  ->With([&](store::ModelStore& models) {
                    return models.Update(
                        *models.schema().FindModel("FileNode"), "tenant-a",
                        {{"id", original_id_}, {"exemptions", json::array({"87-2-b"})}});
                  })
                  .ok());
  // Of the seven boxes, null, 42, the empty string and the 500-character text are dropped as
  // reasons. What is left is 87-2-b, 87-2-g and 87-2-g again. Joined with the original's own
  // 87-2-b and stripped of repeats, that gives the two values expected below.
  const std::string disposition =
      R"({"v":2,"kind":"pdf","method":"pdf-rebuild-image","redactions":[)"
      R"({"pageIndex":0,"exemptionId":"87-2-b"},{"pageIndex":0,"exemptionId":"87-2-g"},)"
      R"({"pageIndex":1,"exemptionId":null},{"pageIndex":1,"exemptionId":42},)"
      R"({"pageIndex":1,"exemptionId":""},{"pageIndex":2,"exemptionId":")" +
      std::string(500, 'x') + R"("},{"pageIndex":2,"exemptionId":"87-2-g"}]})";
  const std::string copy_bytes = BuildPdf(PictureOnlyObjects());
  auto first = Create(reviewer_, original_id_, copy_bytes, "application/pdf", "", disposition);
  ASSERT_FALSE(first.contains("errors")) << first.dump();
  Upload(first["data"]["createRedactedArtifact"], copy_bytes, "application/pdf");
  auto second = Create(reviewer_, original_id_, copy_bytes, "application/pdf", "", disposition);
  ASSERT_FALSE(second.contains("errors")) << second.dump();
  // The mutation does not select the exemptions, so they are read from the saved node.
  const json copy = Node(second["data"]["createRedactedArtifact"]["id"].get<std::string>());
  EXPECT_EQ(copy["state"], "redacted");
  EXPECT_EQ(copy["exemptions"], json({"87-2-b", "87-2-g"})) << copy.dump();
}

TEST_F(RedactedCopyOpsTest, RefusedCopiesLeaveTheOriginalAsItWas) {
  struct Case {
    const char* what;
    // The two byte strings differ in the first row only, where the stored PDF has a rotated page
    // and therefore another SHA-256. In the other rows the hash matches, so the refusal has to
    // come from the content.
    std::string declared;  // the bytes the hash is computed from
    std::string stored;    // what really arrived
    std::string type;
    const char* reason;
  };
  const std::string clean = BuildPdf(PictureOnlyObjects());
  const std::vector<Case> cases = {
      {"a wrong hash", clean, BuildPdf(PictureOnlyObjects(" /Rotate 90")), "application/pdf",
       "SHA-256"},
      {"a copy that still carries text", PdfWithText("Jane Doe"), PdfWithText("Jane Doe"),
       "application/pdf", "font"},
      {"a picture with a text chunk", Png(Chunk("tEXt", std::string("GPS\0 40.7", 9))),
       Png(Chunk("tEXt", std::string("GPS\0 40.7", 9))), "image/png", "tEXt"},
  };
  // The rows share one original. That works because a refused copy is discarded and the original
  // stays in needs_redaction; if a row locked it, the next row's first call would fail.
  for (const auto& c : cases) {
    auto first = Create(reviewer_, original_id_, c.declared, c.type);
    ASSERT_FALSE(first.contains("errors")) << c.what << first.dump();
    const json pending = first["data"]["createRedactedArtifact"];
    Upload(pending, c.stored, c.type);
    // The first call succeeds even for a bad copy, since there are no bytes to inspect yet. The
    // refusal can only show up here, after the upload.
    auto second = Create(reviewer_, original_id_, c.declared, c.type);
    const std::string error = FirstError(second);
    EXPECT_NE(error.find("was refused"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    ExpectOriginalUntouched();
    // The refused node is kept and marked discarded, not deleted.
    EXPECT_EQ(Node(pending["id"])["state"], "discarded") << c.what;
  }
}

TEST_F(RedactedCopyOpsTest, RefusesCallersAndFilesOutsideTheRedactionWorkflow) {
  // A PNG the verifier accepts is used, so the refusals below come from the caller, the file's
  // state or the arguments and not from the picture.
  const std::string bytes = Png();
  // Another agency's file is not found; a weaker role is refused by the permission table.
  EXPECT_NE(FirstError(Create(bob_, original_id_, bytes, "image/png")).find("not found"),
            std::string::npos);
  // The clerk belongs to the same tenant as the file, so only the role can cause this refusal. The
  // wording is left open; there just has to be an error.
  ops::CallContext clerk = alice_;
  clerk.roles = {"intake-clerk"};
  EXPECT_FALSE(FirstError(Create(clerk, original_id_, bytes, "image/png")).empty());
  struct Case {
    std::string state;
    const char* reason;
  };
  // A new file is made for each state, and the expected words differ so that a file is refused for
  // its own state and not by one general message.
  for (const Case& c :
       {Case{"internal_pending_review", "decided for blacking out"}, Case{"withheld", "withheld"},
        Case{"discarded", "no content"}, Case{"cleared", "decided for blacking out"}}) {
    const std::string id = MakeFile(c.state);
    EXPECT_NE(FirstError(Create(reviewer_, id, bytes, "image/png")).find(c.reason),
              std::string::npos)
        << c.state;
  }
  // Arguments are checked before anything is created.
  EXPECT_NE(FirstError(Create(reviewer_, original_id_, bytes, "image/png", "abc")).find("SHA-256"),
            std::string::npos);
  EXPECT_NE(
      FirstError(Create(reviewer_, original_id_, bytes, "text/plain")).find("PDF of page pictures"),
      std::string::npos);
  // The disposition is valid JSON but a list where the other calls send an object. If the answer
  // had no "errors" key, the lookup would give null, which counts as empty, so an unexpected
  // success fails the check.
  EXPECT_FALSE(Run(reviewer_,
                   "mutation ($o: ID!) { createRedactedArtifact(originalId: $o, contentHash: \"" +
                       Sha256Hex(bytes) +
                       "\", size: 5, contentType: \"image/png\", metadataDispositionJson: "
                       "\"[1,2]\") { id } }",
                   {{"o", original_id_}})["errors"]
                   .empty());
  ExpectOriginalUntouched();
}

TEST_F(RedactedCopyOpsTest, SourceAddressAndOrphanRecovery) {
  auto source = Run(reviewer_, "mutation ($f: ID!) { getRedactionSourceUrl(fileNodeId: $f) }",
                    {{"f", original_id_}});
  ASSERT_FALSE(source.contains("errors")) << source.dump();
  // The mutation returns its answer as a string that itself holds JSON, so it needs a second
  // parse.
  const json answer = json::parse(source["data"]["getRedactionSourceUrl"].get<std::string>());
  EXPECT_NE(answer["url"].get<std::string>().find(original_id_), std::string::npos);
  EXPECT_EQ(answer["contentType"], "application/pdf");
  EXPECT_EQ(answer["watermarked"], false);
  EXPECT_GT(answer["expiresIn"].get<int>(), 0);
  EXPECT_TRUE(Run(bob_, "mutation ($f: ID!) { getRedactionSourceUrl(fileNodeId: $f) }",
                  {{"f", original_id_}})
                  .contains("errors"));

  // A save interrupted after the copy was named leaves a pending copy; recovery discards it.
  auto first = Create(reviewer_, original_id_, Png(), "image/png");
  const json pending = first["data"]["createRedactedArtifact"];
  ASSERT_TRUE(pending["id"].is_string()) << first.dump();
  // Recovery is addressed by the original's id, not the copy's. The original was never locked
  // here, so the pending copy is the only node that changes.
  auto recovered =
      Run(reviewer_, "mutation ($f: ID!) { recoverOrphanedRedactionLock(fileNodeId: $f) }",
          {{"f", original_id_}});
  ASSERT_FALSE(recovered.contains("errors")) << recovered.dump();
  EXPECT_EQ(recovered["data"]["recoverOrphanedRedactionLock"], true);
  EXPECT_EQ(Node(pending["id"])["state"], "discarded");
  ExpectOriginalUntouched();

  // An original locked to a copy whose bytes never arrived is unlocked.
  const std::string locked = MakeFile("needs_redaction");
  // MakeFile records a size of 100, so the update below sets it to 0 to stand for bytes that never
  // arrived.
  const std::string empty_copy = MakeFile("redacted");
  ASSERT_TRUE(
      store_
          ->With([&](store::ModelStore& models) {
            const auto& model = *models.schema().FindModel("FileNode");
            // Both updates run inside one store call. If the first fails, its error is returned at
            // once, so the assertion reports it and the second update is not tried.
            auto a = models.Update(
                model, "tenant-a",
                {{"id", locked}, {"state", "locked_internal"}, {"pairedRedactedId", empty_copy}});
            if (!a) return a;
            return models.Update(model, "tenant-a", {{"id", empty_copy}, {"size", 0}});
          })
          .ok());
  recovered = Run(reviewer_, "mutation ($f: ID!) { recoverOrphanedRedactionLock(fileNodeId: $f) }",
                  {{"f", locked}});
  EXPECT_EQ(recovered["data"]["recoverOrphanedRedactionLock"], true) << recovered.dump();
  // Undoing the lock has to clear the pairing as well as the state, so that the file can be sent
  // for blacking out again.
  EXPECT_EQ(Node(locked)["state"], "needs_redaction");
  EXPECT_TRUE(Node(locked)["pairedRedactedId"].is_null());
}

TEST_F(RedactedCopyOpsTest, OnlyTheServersRebuildOfACopyIsKeptAndNothingItHidSurvives) {
  for (const auto& route : SecretRoutes()) {
    SCOPED_TRACE(route);
    // Each route needs its own original, because a successful save locks the one it used.
    const std::string original = MakeFile("needs_redaction");
    const std::string submitted = CopyHidingTheSecret(route);
    auto first = Create(reviewer_, original, submitted, "application/pdf");
    ASSERT_FALSE(first.contains("errors")) << first.dump();
    const json pending = first["data"]["createRedactedArtifact"];
    Upload(pending, submitted, "application/pdf");
    auto second = Create(reviewer_, original, submitted, "application/pdf");
    ASSERT_FALSE(second.contains("errors")) << second.dump();
    EXPECT_EQ(second["data"]["createRedactedArtifact"]["state"], "redacted");

    // This is the key the upload was written to, so the bytes read here show what the save left in
    // place of the submitted file.
    auto stored = objects_->Read(
        "tenant-a", "requests/" + request_id_ + "/files/" + pending["id"].get<std::string>());
    ASSERT_TRUE(stored.ok());
    // A search of the raw file would miss words inside a compressed stream, so the inflated
    // streams have to be searched too.
    EXPECT_EQ(BytesAndInflatedStreams(stored->bytes).find(kSecret), std::string::npos);
    EXPECT_TRUE(redaction::CheckPicturePdfForm(stored->bytes).ok());
    const json copy = Node(pending["id"]);
    // The hash and size must describe the stored bytes, not the submitted ones. A release compares
    // the stored bytes with the recorded hash and would otherwise refuse the copy.
    EXPECT_EQ(copy["contentHash"], Sha256Hex(stored->bytes));
    EXPECT_EQ(copy["size"], static_cast<std::int64_t>(stored->bytes.size()));
    // The copy is releasable as stored.
    auto released = Run(alice_,
                        "mutation ($r: ID!, $f: [ID!]!) { assembleReleasePackage(requestId: $r, "
                        "fileIds: $f) }",
                        {{"r", request_id_}, {"f", {pending["id"]}}});
    EXPECT_EQ(FirstError(released), "");
  }
}

TEST_F(RedactedCopyOpsTest, PackagesVerifyEveryCopyFromItsStoredBytes) {
  // Copies made by hand (not through createRedactedArtifact): only the stored bytes decide.
  struct Case {
    const char* what;
    std::string recorded;  // the bytes whose SHA-256 the copy records
    std::string stored;    // what the object store holds ("" = nothing)
    const char* reason;    // "" = releasable
  };
  // The rebuild's output and its hand-written input show the same picture, yet only the output may
  // be released. Both are needed to prove that looking right is not enough.
  auto rebuilt = redaction::RebuildFromPagePictures(BuildPdf(PictureOnlyObjects()));
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().message;
  const std::string clean = *rebuilt;
  const std::string by_hand = BuildPdf(PictureOnlyObjects());
  // In the second and third rows the recorded hash matches, so the refusal comes from the form of
  // the PDF. In the fourth it does not, and the expected message shows that the hash mismatch is
  // what gets reported, although the stored PDF would fail the form check too.
  const std::vector<Case> cases = {
      {"the server's rebuild of a picture-only copy", clean, clean, ""},
      {"a picture-only copy the server never rebuilt", by_hand, by_hand,
       "not one this server rebuilt"},
      {"a copy that still carries text", PdfWithText("Jane Doe"), PdfWithText("Jane Doe"),
       "not one this server rebuilt"},
      {"bytes replaced after pairing", clean, PdfWithText("Jane Doe"), "no longer match"},
      {"no stored bytes", clean, "", "missing"},
  };
  for (const auto& c : cases) {
    const std::string copy_id = MakeFile("redacted");
    ASSERT_TRUE(store_
                    ->With([&](store::ModelStore& models) {
                      // Only the copy's side of the pair is written; the original is left alone.
                      // The hash replaces MakeFile's filler, without which even the releasable row
                      // would fail to match.
                      return models.Update(*models.schema().FindModel("FileNode"), "tenant-a",
                                           {{"id", copy_id},
                                            {"pairedOriginalId", original_id_},
                                            {"contentHash", Sha256Hex(c.recorded)}});
                    })
                    .ok());
    // Upload reads nothing but the id, so a small object can stand for the copy. An empty `stored`
    // skips the upload and leaves the key without an object.
    if (!c.stored.empty()) Upload(json{{"id", copy_id}}, c.stored, "application/pdf");
    auto answer = Run(alice_,
                      "mutation ($r: ID!, $f: [ID!]!) { assembleReleasePackage(requestId: $r, "
                      "fileIds: $f) }",
                      {{"r", request_id_}, {"f", {copy_id}}});
    const std::string error = FirstError(answer);
    if (std::string(c.reason).empty()) {
      EXPECT_EQ(error, "") << c.what;
    } else {
      EXPECT_NE(error.find("cannot be released"), std::string::npos) << c.what << ": " << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
  }
}

}  // namespace
}  // namespace tavrimo::testing
