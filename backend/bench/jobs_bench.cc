// Benchmarks of the background file work (prints measurements, never fails on a time):
//   1. unpacking a generated 1,000-message mailbox: children per second, peak memory;
//   2. searchRequestFiles over 10,000 indexed files of one request: query latency.

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "app/data_service.h"
#include "app/upload_recorder.h"
#include "core/encoding.h"
#include "graphql/schema.h"
#include "jobs/file_pipeline.h"
#include "jobs/job_runner.h"
#include "search/search_index.h"
#include "store/store.h"

namespace {

using namespace tavrimo;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Drops the desk events it receives, so no delivery cost enters the timings.
class NoDesk : public ops::DeskEventSink {
 public:
  void Publish(const std::string&, const json&) override {}
};
class NoUploads : public ops::UploadUrlIssuer {
 public:
  // Refuses to issue a grant. The benchmark stores its mailbox straight into the object store and
  // afterwards sends only search queries, so an operation that did ask for an upload address would
  // get this error.
  Result<ops::UploadGrant> PresignPut(const std::string&, const std::string&, const std::string&,
                                      std::int64_t, const std::optional<std::string>&) override {
    return Error::Internal("not used");
  }
};

// ru_maxrss is the highest resident size the process has reached so far, in KiB on Linux, and it
// never falls. A later reading therefore shows growth only where a step went beyond the earlier
// peak.
long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Builds an mbox text in which each message opens with a "From " separator line and ends with a
// blank line. A message holds twenty lines of text and one 4,096-byte attachment, which base64
// makes about a third longer. The fill letter repeats after 26 messages, so messages 0 and 26 both
// attach a run of "a", under different file names.
std::string Mailbox(int messages) {
  std::string box;
  for (int i = 0; i < messages; ++i) {
    const std::string n = std::to_string(i);
    box += "From sender" + n + "@example.com Mon Jan  5 10:00:00 2026\n";
    box += "From: Sender " + n + " <sender" + n + "@example.com>\nTo: records@town.example\n";
    box += "Date: Mon, 5 Jan 2026 10:00:00 -0500\nSubject: Records request thread " + n + "\n";
    box += "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n";
    box += "--b\nContent-Type: text/plain\n\n";
    for (int line = 0; line < 20; ++line)
      box += "Line " + std::to_string(line) + " of message " + n + " about permits.\n";
    box +=
        "--b\nContent-Type: application/octet-stream\nContent-Disposition: attachment; "
        "filename=\"scan-" +
        n + ".txt\"\nContent-Transfer-Encoding: base64\n\n" +
        Base64Encode(std::string(4096, static_cast<char>('a' + i % 26))) + "\n--b--\n\n";
  }
  return box;
}

int Run() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrimo-bench-XXXXXX").string();
  // mkdtemp replaces the X characters inside the string itself, so the folder path may be taken
  // from it only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  auto store = store::Store::Open(dir, graphql::EmbeddedSchema());
  if (!store) {
    std::cerr << store.error().message << "\n";
    return 1;
  }
  objects::ObjectStore objects(dir);
  auto scanner = scan::OpenClamavScanner(scan::DefaultSignatureDir());
  if (!scanner) return 1;
  // A scanner with a skip reason still counts as opened and the run goes on; this line tells which
  // of the two cases the figures belong to.
  std::cout << "[bench] virus scanner: "
            << (scanner->skip_reason.empty() ? "ClamAV signatures loaded" : scanner->skip_reason)
            << "\n";
  NoDesk desk;
  jobs::FileJobServices services{
      **store, objects, *scanner->scanner, desk, {}, jobs::SystemMsClock(), nullptr};
  // Start is not called on this runner. The jobs are stepped through with RunOne below, which lets
  // the clock enclose a single job.
  jobs::JobRunner runner(**store, {});
  jobs::RegisterFileJobs(runner, services);
  (void)(*store)->With([&](store::ModelStore& models) -> Result<json> {
    // The tenant, the request and the file node are created parents first, and the first failure
    // ends the sequence. The node's id "box" returns as the last part of the object key and in the
    // lookup after the unpacking.
    auto t =
        models.Create(*models.schema().FindModel("Tenant"), "t", {{"id", "t"}, {"name", "Bench"}});
    if (!t) return t.error();
    auto r = models.Create(*models.schema().FindModel("Request"), "t",
                           {{"id", "r"}, {"requesterName", "Pat"}});
    if (!r) return r.error();
    return models.Create(*models.schema().FindModel("FileNode"), "t",
                         {{"id", "box"}, {"requestId", "r"}, {"name", "export.mbox"}, {"size", 0}});
  });

  // 1. Unpacking.
  const std::string box = Mailbox(1000);
  auto stored = objects.Put("t", "requests/r/files/box", box, "application/mbox");
  if (!stored || !app::RecordStoredUpload(**store, *stored)) return 1;
  // The order of the two RunOne calls matters: this one takes the scan, the next one the
  // unpacking. The memory baseline is read in between, so what the scan used is already part of
  // it.
  if (!runner.RunOne().ok()) return 1;  // the container's scan
  const long rss_before = PeakRssKib();
  const auto start = Clock::now();
  auto unpacked = runner.RunOne();  // the unpacking
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!unpacked.ok()) return 1;
  auto node = (*store)->With([&](store::ModelStore& models) {
    return models.Get(*models.schema().FindModel("FileNode"), "t", "box");
  });
  // A failed lookup, a missing node or a node without the count gives 0, so the report then shows
  // no children instead of stopping.
  const int children =
      node.ok() && node->has_value() ? (**node).value("containerChildCount", 0) : 0;
  // The floor of 1e-9 seconds keeps the division away from zero. As an example, 1,000 children in
  // 2 seconds print as 500 children/s.
  std::cout << "[bench] unpack 1,000-message mbox (" << box.size() / 1024 << " KiB): " << children
            << " children in " << seconds
            << " s = " << static_cast<long>(children / std::max(seconds, 1e-9)) << " children/s\n";
  std::cout << "[bench] peak memory: " << PeakRssKib() / 1024 << " MiB (before unpacking "
            << rss_before / 1024 << " MiB)\n";
  std::cout << "BENCH jobs.unpack-mbox-1000 "
            << static_cast<long>(children / std::max(seconds, 1e-9)) << " children/s -\n";
  std::cout << "BENCH jobs.unpack-peak-memory " << PeakRssKib() / 1024 << " MiB -\n";

  // 2. Search over 10,000 files of one request.
  std::mt19937 random(42);
  static const char* const kWords[] = {"permit",  "culvert", "zoning",   "budget",   "invoice",
                                       "minutes", "hearing", "variance", "contract", "payroll",
                                       "road",    "water",   "sewer",    "park",     "library",
                                       "police",  "fire",    "clerk",    "board",    "meeting"};
  (void)(*store)->With([&](store::ModelStore& models) -> Status {
    // One transaction spans all 10,000 files. A file that cannot be indexed returns its error
    // before Commit is reached.
    auto tx = db::Transaction::Begin(models.db());
    if (!tx) return tx.error();
    for (int i = 0; i < 10'000; ++i) {
      std::string text;
      for (int w = 0; w < 300; ++w) {
        text += kWords[random() % 20];
        // Ends a sentence after each twelfth word, at w = 11, 23 and so on up to 299, which gives
        // 25 sentences a file.
        text += (w % 12 == 11) ? ".\n" : " ";
      }
      // Files 0, 100, 200 up to 9900 get the rare word, 100 in all. Each of the twenty common
      // words is missing from a 300-word text with a chance of only about 0.95 to the power 300,
      // so it occurs in practically all the files.
      if (i % 100 == 0) text += " Smithfield ";
      if (auto s = search::IndexFileText(models.db(), "t", "r-search", "f" + std::to_string(i),
                                         "file-" + std::to_string(i) + ".txt", text);
          !s) {
        return s;
      }
    }
    return tx->Commit();
  });
  (void)(*store)->With([&](store::ModelStore& models) {
    // This request takes the id under which the texts were indexed above, and it is created before
    // the first query names it.
    return models.Create(*models.schema().FindModel("Request"), "t",
                         {{"id", "r-search"}, {"requesterName", "Lee"}});
  });
  NoUploads uploads;
  app::DataService service(**store, uploads, desk);
  ops::CallContext caller;
  // The tenant must be the one the texts were indexed under.
  caller.tenant_id = "t";
  caller.user_id = "bench";
  caller.roles = {"reviewer"};
  // The terms cover a rare word, two and three common words together, one common word alone, and a
  // word that occurs in no file.
  const char* terms[] = {"smithfield", "culvert permit", "zoning variance hearing", "payroll",
                         "nothingmatches"};
  for (const char* term : terms) {
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
      // The clock encloses building the request JSON and the whole Execute call, so the figures
      // are for a complete query and not for the index lookup alone.
      const auto t0 = Clock::now();
      const json answer = service.Execute(
          caller, {{"query",
                    "query ($r: ID!, $t: String!) { searchRequestFiles(requestId: $r, term: $t) }"},
                   {"variables", {{"r", "r-search"}, {"t", term}}}});
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      // GraphQL reports failures inside the answer. Without this check a query that fails quickly
      // would be counted as a fast search.
      if (answer.contains("errors")) {
        std::cerr << answer.dump() << "\n";
        return 1;
      }
    }
    // After sorting, index 10 of the 20 samples is the upper of the two middle values, and the
    // last one is the worst.
    std::sort(ms.begin(), ms.end());
    std::cout << "[bench] searchRequestFiles over 10,000 files, \"" << term << "\": median "
              << ms[ms.size() / 2] << " ms, worst " << ms.back() << " ms (target under 50 ms)\n";
    std::string label = term;
    // Keeps the metric name free of spaces: "culvert permit" becomes
    // jobs.search-10000-files.culvert-permit.
    std::replace(label.begin(), label.end(), ' ', '-');
    std::cout << "BENCH jobs.search-10000-files." << label << " " << ms[ms.size() / 2]
              << " ms <50\n";
  }
  std::error_code ec;
  // With an error code passed in, a failed clean-up does not throw, and the measurements already
  // printed still end in a 0 exit.
  std::filesystem::remove_all(dir, ec);
  return 0;
}

}  // namespace

int main() { return Run(); }
