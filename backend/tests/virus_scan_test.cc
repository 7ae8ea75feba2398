// Virus scanning of stored files: the EICAR test file is flagged and quarantined, clean files go
// on to text extraction, a missing signature database marks files not scanned, and rescans are
// asked for within the caller's agency only.
#include <gtest/gtest.h>

#include "file_jobs_fixture.h"
#include "scan/quarantine.h"
#include "scan/virus_scanner.h"

namespace tavrimo::testing {
namespace {

using json = nlohmann::json;

// Sends uploads through the scan job and checks the scanState it leaves, together with what
// follows from it: whether RequireReadable lets the file be read, whether an archive is unpacked
// and how the jobs are counted. An upload starts as pending and is scanned when RunJobs works
// through the queue, so tests often look at a node before and after that call. Others swap in a
// scanner without signatures, delete the stored bytes or ask for a new scan through the rescanFile
// mutation.
class VirusScanTest : public FileJobsFixture {};

TEST_F(VirusScanTest, UploadsAreScannedAndOnlyCleanOnesMayBeRead) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* scan_state;
    bool readable;
  };
  // bundle.zip carries the test file one folder down, so it is flagged only if the scanner looks
  // inside archives, and the verdict falls on the whole upload.
  const Case cases[] = {
      {"eicar.txt", EicarBytes(), "infected", false},
      {"notes.txt", "minutes of the board meeting", "clean", true},
      {"bundle.zip", MakeArchive({{"inner/eicar.com", EicarBytes()}}), "infected", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = Upload(c.name, c.bytes);
    const json before = Node(id);
    EXPECT_EQ(before["scanState"], "pending");
    EXPECT_FALSE(scan::RequireReadable(before).ok());  // not readable until scanned
    RunJobs();
    const json after = Node(id);
    EXPECT_EQ(after["scanState"], c.scan_state);
    EXPECT_EQ(scan::RequireReadable(after).ok(), c.readable);
  }
}

TEST_F(VirusScanTest, AnInfectedArchiveIsNeverUnpackedOrIndexed) {
  const std::string id =
      Upload("bundle.zip", MakeArchive({{"a.txt", "fine"}, {"b.com", EicarBytes()}}));
  // The archive is marked for unpacking from the start, so blocked-infected below is a result of
  // the scan and not an initial value.
  EXPECT_EQ(Node(id)["containerState"], "pending");
  RunJobs();
  EXPECT_EQ(Node(id)["containerState"], "blocked-infected");
  EXPECT_TRUE(Children(id).empty());
  auto counts = store_->With(
      [](store::ModelStore& models) { return jobs::CountJobs(models.db(), jobs::kUnpackJob); });
  ASSERT_TRUE(counts.ok());
  // With nothing queued or running either, the unpacking is not merely waiting for a later run.
  EXPECT_EQ(counts->done + counts->queued + counts->running, 0);
}

TEST_F(VirusScanTest, QuarantineReasonsMatchTheScanState) {
  struct Case {
    json scan_state;
    const char* reason;  // empty: readable
  };
  // A skipped file and one with no scan state at all are both readable; of these states only
  // infected, error and pending hold a file back.
  const Case cases[] = {
      {"infected", "file is infected — quarantined"},
      {"error", "virus scan failed — quarantined until re-scanned"},
      {"pending", "virus scan pending — not yet cleared"},
      {"clean", ""},
      {"skipped", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scan_state.dump());
    const auto status = scan::RequireReadable({{"id", "f"}, {"scanState", c.scan_state}});
    if (std::string(c.reason).empty()) {
      EXPECT_TRUE(status.ok());
    } else {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error().code, ErrorCode::kForbidden);
      EXPECT_EQ(status.error().message, c.reason);
    }
  }
}

TEST_F(VirusScanTest, WithoutSignaturesFilesAreMarkedNotScanned) {
  // A missing folder is not an error: the call succeeds with an inactive scanner and a reason for
  // skipping.
  auto opened = scan::OpenClamavScanner(dir_ / "no-such-folder");
  ASSERT_TRUE(opened.ok());
  EXPECT_FALSE(opened->scanner->active());
  EXPECT_NE(opened->skip_reason.find("no virus signatures"), std::string::npos);
  // The fixture built its services and runner around the former scanner, so both are made again,
  // in this order: the services take *scanner_, and the jobs registered on the runner take
  // *services_.
  scanner_ = std::move(opened->scanner);
  services_ = std::make_unique<jobs::FileJobServices>(jobs::FileJobServices{
      *store_, *objects_, *scanner_, desk_, limits_, [this] { return now_ms_; }, nullptr});
  jobs::RunnerOptions options;
  options.clock = [this] { return now_ms_; };
  runner_ = std::make_unique<jobs::JobRunner>(*store_, options);
  jobs::RegisterFileJobs(*runner_, *services_);

  // Even the EICAR bytes end as skipped, which shows that the content played no part in the
  // result.
  const std::string id = Upload("eicar.txt", EicarBytes());
  RunJobs();
  EXPECT_EQ(Node(id)["scanState"], "skipped");
  EXPECT_TRUE(scan::RequireReadable(Node(id)).ok());
}

TEST_F(VirusScanTest, MissingBytesEndInScanErrorNotARetryLoop) {
  const std::string id = Upload("gone.txt", "soon removed");
  // The bytes go away between upload and scan, so the job meets a node with no object behind it.
  ASSERT_TRUE(objects_->Delete("tenant-a", "requests/req-1/files/" + id).ok());
  RunJobs();
  EXPECT_EQ(Node(id)["scanState"], "error");
  auto counts = store_->With(
      [](store::ModelStore& models) { return jobs::CountJobs(models.db(), jobs::kScanJob); });
  ASSERT_TRUE(counts.ok());
  // One failed and none queued means the job was given up and not put back for another attempt.
  EXPECT_EQ(counts->failed, 1);
  EXPECT_EQ(counts->queued, 0);
}

TEST_F(VirusScanTest, RescanQueuesANewScanForTheCallersOwnFilesOnly) {
  const std::string id = Upload("notes.txt", "plain words");
  const std::string rescan = "mutation ($id: ID!) { rescanFile(fileNodeId: $id) }";

  // Asked before RunJobs, while the scan queued by the upload is still outstanding.
  auto pending = Call(Staff("tenant-a", "alice"), rescan, {{"id", id}});
  ASSERT_TRUE(pending.contains("errors"));
  EXPECT_EQ(pending["errors"][0]["message"], "a scan is already in progress");

  RunJobs();
  // The first scan has finished by now, so the refusal comes from the agency and not from a scan
  // in progress.
  auto other_agency = Call(Staff("tenant-b", "bob"), rescan, {{"id", id}});
  ASSERT_TRUE(other_agency.contains("errors"));
  EXPECT_NE(other_agency["errors"][0]["message"].get<std::string>().find("not found"),
            std::string::npos);
  EXPECT_EQ(Node(id)["scanState"], "clean");

  // An accepted rescan puts the file back to pending, a state that RequireReadable refuses until
  // the new scan is done.
  auto ok = Call(Staff("tenant-a", "alice"), rescan, {{"id", id}});
  EXPECT_FALSE(ok.contains("errors")) << ok.dump();
  EXPECT_EQ(Node(id)["scanState"], "pending");
  RunJobs();
  EXPECT_EQ(Node(id)["scanState"], "clean");
  auto events = store_->With([&](store::ModelStore& models) {
    store::ListRequest request;
    request.model = models.schema().FindModel("Event");
    request.key_field = "fileNodeId";
    request.key_value = id;
    return models.List("tenant-a", request);
  });
  ASSERT_TRUE(events.ok());
  std::vector<std::string> types;
  for (const auto& e : events->items) types.push_back(e["type"]);
  // Compared in order and in full, so neither of the two refused requests may have left an event
  // under tenant-a.
  EXPECT_EQ(types, (std::vector<std::string>{"file.scanned", "file.rescanned"}));
}

}  // namespace
}  // namespace tavrimo::testing
