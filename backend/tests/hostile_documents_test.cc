// Hostile documents against the background jobs and the review copies: a tiny PDF whose form
// draws itself 2^40 times must end the text extraction as a failure with a plain reason (not
// hang a worker, not come back after a restart) and must not keep a review copy from answering;
// containers past a limit keep no children; a damaged RAR file is not an empty archive.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "file_jobs_fixture.h"
#include "hostile_pdf.h"
#include "jobs/job_queue.h"
#include "render/review_copy_service.h"
#include "search/extract_job.h"
#include "unpack/archive_reader.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

class HostileDocumentsTest : public FileJobsFixture {
 protected:
  /// State and last error of the one job of `kind` for `subject`.
  std::pair<std::string, std::string> JobOutcome(const std::string& kind,
                                                 const std::string& subject) {
    auto row = store_->With([&](store::ModelStore& models) {
      return models.db().QueryOne(
          "SELECT state, COALESCE(last_error, '') FROM jobs WHERE kind = ? AND subject_id = ?",
          {kind, subject});
    });
    EXPECT_TRUE(row.ok() && row->has_value());
    if (!row.ok() || !row->has_value()) return {};
    return {std::get<std::string>((**row)[0]), std::get<std::string>((**row)[1])};
  }

  std::size_t StoredFiles() {
    std::error_code ec;
    std::size_t stored = 0;
    for (std::filesystem::recursive_directory_iterator it(dir_ / "objects", ec), end;
         !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) ++stored;
    return stored;
  }

  std::int64_t JobsOfKind(const std::string& kind) {
    auto counts =
        store_->With([&](store::ModelStore& models) { return jobs::CountJobs(models.db(), kind); });
    EXPECT_TRUE(counts.ok());
    return counts.ok() ? counts->queued + counts->running + counts->done + counts->failed : -1;
  }
};

TEST_F(HostileDocumentsTest, AnEndlessPdfFailsItsTextExtractionWithAPlainReason) {
  search::ExtractLimits quick;
  quick.max_time = std::chrono::seconds(15);
  quick.recognize_images = false;
  runner_->Register(jobs::kExtractJob, search::MakeExtractJob(*services_, quick));
  const std::string bomb = Upload("bomb.pdf", FormBombPdf(), "application/pdf");
  const std::string fine = Upload("fine.pdf", PdfWithText("Budget minutes"), "application/pdf");
  RunJobs();
  const auto [state, reason] = JobOutcome(jobs::kExtractJob, bomb);
  EXPECT_EQ(state, "failed");  // for good: not claimed again after a restart
  EXPECT_NE(reason.find("reading the file's text was stopped: it took longer than 15 seconds"),
            std::string::npos)
      << reason;
  EXPECT_EQ(JobOutcome(jobs::kExtractJob, fine).first, "done");
}

TEST_F(HostileDocumentsTest, AReviewCopyOfAnEndlessPdfAnswersWithinItsTimeLimit) {
  render::StampLimits quick;
  quick.max_time = std::chrono::seconds(15);
  auto shared = std::shared_ptr<objects::ObjectStore>(objects_.get(), [](objects::ObjectStore*) {});
  render::ReviewCopyService copies(shared, quick, 1);
  ASSERT_TRUE(
      objects_->Put("tenant-a", "requests/req-1/files/bomb", FormBombPdf(), "application/pdf")
          .ok());
  ops::ReviewCopyRequest request;
  request.tenant_id = "tenant-a";
  request.source_key = "requests/req-1/files/bomb";
  request.kind = ops::ReviewCopyKind::kPdf;
  request.stamp_line = "Review copy · Pat · now · Not released";
  auto copy = copies.Render(request);
  ASSERT_FALSE(copy.ok());
  EXPECT_NE(copy.error().message.find("took longer than 15 seconds"), std::string::npos)
      << copy.error().message;
  // Its drawing slot is free again: a good document gets its copy.
  ASSERT_TRUE(objects_
                  ->Put("tenant-a", "requests/req-1/files/good", BuildPdf(PictureOnlyObjects()),
                        "application/pdf")
                  .ok());
  request.source_key = "requests/req-1/files/good";
  auto good = copies.Render(request);
  EXPECT_TRUE(good.ok()) << good.error().message;
}

TEST_F(HostileDocumentsTest, AContainerPastALimitKeepsNoChildrenAndQueuesNoWork) {
  limits_.max_entries = 20;
  limits_.max_ratio = 20;
  limits_.ratio_floor_bytes = 256 << 10;
  services_->limits = limits_;
  std::string mbox;
  for (int i = 0; i < 25; ++i) {
    mbox +=
        "From sender@example.com Mon Jan  1 00:00:00 2024\nFrom: sender@example.com\nSubject: "
        "note " +
        std::to_string(i) + "\n\nbody " + std::to_string(i) + "\n\n";
  }
  // The bomb comes after two honest items, whose children used to stay behind.
  const std::string zip = MakeArchive(
      {{"a.txt", "first"}, {"b.txt", "second"}, {"zeros.bin", std::string(4 << 20, '\0')}});
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {{"many.mbox", mbox, "more than 20 items"},
                        {"bomb.zip", zip, "compression bomb"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t scans_before = JobsOfKind(jobs::kScanJob);
    const std::string id = Upload(c.name, c.bytes);
    const std::size_t files_before = StoredFiles();
    RunJobs();
    const json node = Node(id);
    EXPECT_EQ(node["containerState"], "failed");
    EXPECT_NE(node.value("containerError", "").find(c.reason), std::string::npos) << node.dump();
    EXPECT_TRUE(Children(id).empty());
    EXPECT_EQ(JobsOfKind(jobs::kScanJob), scans_before + 1);  // the container's own scan only
    EXPECT_EQ(StoredFiles(), files_before);                   // no child's bytes either
  }
}

TEST_F(HostileDocumentsTest, ARarSignatureFollowedByNoiseIsADamagedFileNotAnEmptyArchive) {
  const std::string signatures[] = {std::string("Rar!\x1a\x07\x00", 7),
                                    std::string("Rar!\x1a\x07\x01\x00", 8)};
  std::mt19937 noise(20261218);
  for (const auto& signature : signatures) {
    for (int i = 0; i < 32; ++i) {
      std::string bytes = signature;
      for (int b = 0; b < 4096; ++b) bytes += static_cast<char>(noise() & 0xFF);
      const auto path = dir_ / "noise.rar";
      std::ofstream(path, std::ios::binary) << bytes;
      unpack::LimitMeter meter(limits_, bytes.size());
      int items = 0;
      const Status read = unpack::ReadArchive(path, meter, [&](unpack::UnpackedItem&&) {
        ++items;
        return Status::Ok();
      });
      ASSERT_FALSE(read.ok()) << "noise " << i << " read as an archive of " << items << " items";
      EXPECT_EQ(read.error().code, ErrorCode::kInvalidArgument);
    }
  }
  // Through the job: the container is failed, with the reason.
  const std::string id = Upload("broken.rar", signatures[1] + std::string(4096, '\x5a'));
  RunJobs();
  EXPECT_EQ(Node(id)["containerState"], "failed");
  EXPECT_TRUE(Children(id).empty());
}

}  // namespace
}  // namespace tavrimo::testing
