/*
 * Scans stored files with libclamav, or marks them as skipped when there are no usable signatures.
 * OpenClamavScanner decides once which VirusScanner the caller gets, and returns a reason with the
 * skipping one. The library needs a fixed order: initialise, create the engine, load signatures,
 * compile, and only then scan.
 */
#include "scan/virus_scanner.h"

#include <clamav.h>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace tavrimo::scan {
namespace {

// Lets unique_ptr release the engine, so every early return while opening the scanner frees it
// too.
struct EngineFree {
  void operator()(cl_engine* engine) const { cl_engine_free(engine); }
};

class ClamavScanner : public VirusScanner {
 public:
  explicit ClamavScanner(std::unique_ptr<cl_engine, EngineFree> engine)
      : engine_(std::move(engine)) {}

  ScanOutcome ScanFile(const std::filesystem::path& path) const override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as an error, never as clean.
    if (fd < 0) return {Verdict::kError, "stored file cannot be opened"};
    cl_scan_options options{};
    options.parse = ~0u;  // look inside archives, documents and mail
    options.general = CL_SCAN_GENERAL_HEURISTICS;
    const char* name = nullptr;
    unsigned long scanned = 0;
    const cl_error_t result =
        cl_scandesc(fd, path.filename().c_str(), &name, &scanned, engine_.get(), &options);
    ::close(fd);
    if (result == CL_CLEAN) return {Verdict::kClean, ""};
    // libclamav sets `name` when a signature matches; the null check covers a match without one.
    // Results other than clean and virus become kError with the library's own text.
    if (result == CL_VIRUS)
      return {Verdict::kInfected, name != nullptr ? name : "unnamed signature"};
    return {Verdict::kError, cl_strerror(result)};
  }
  bool active() const override { return true; }

 private:
  std::unique_ptr<cl_engine, EngineFree> engine_;
};

// Stands in when there are no signatures. It answers kSkipped, not kClean, so unscanned files stay
// distinguishable.
class SkippingScanner : public VirusScanner {
 public:
  ScanOutcome ScanFile(const std::filesystem::path&) const override {
    return {Verdict::kSkipped, "no virus signatures installed"};
  }
  bool active() const override { return false; }
};

Status InitOnce() {
  // The library is initialised once per process, even with several threads. The result is kept, so
  // a failure is returned again on later calls and not retried.
  static std::once_flag once;
  static cl_error_t result = CL_SUCCESS;
  std::call_once(once, [] { result = cl_init(CL_INIT_DEFAULT); });
  if (result != CL_SUCCESS)
    return Error::Internal(std::string("virus scanner cannot start: ") + cl_strerror(result));
  return Status::Ok();
}

}  // namespace

const char* ScanStateOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::kClean:
      return "clean";
    case Verdict::kInfected:
      return "infected";
    case Verdict::kSkipped:
      return "skipped";
    // Leaves the switch for the shared return below, so a value outside the enum also reads as an
    // error.
    case Verdict::kError:
      break;
  }
  return "error";
}

std::filesystem::path DefaultSignatureDir() { return cl_retdbdir(); }

// Missing, unreadable or empty signatures are not an error: the caller gets a skipping scanner and
// the reason. Failure to initialise, create or compile the engine is returned as an error.
Result<OpenedScanner> OpenClamavScanner(const std::filesystem::path& database) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(database, ec);
  // A directory iterator equal to the end iterator means no entries. A path to a single database
  // file is not a directory, so it passes on to loading.
  const bool empty_dir =
      exists && std::filesystem::is_directory(database, ec) &&
      std::filesystem::directory_iterator(database, ec) == std::filesystem::directory_iterator();
  if (!exists || empty_dir) {
    return OpenedScanner{
        std::make_unique<SkippingScanner>(),
        "no virus signatures at " + database.string() + ": uploads are marked not scanned"};
  }
  if (auto s = InitOnce(); !s) return s.error();
  std::unique_ptr<cl_engine, EngineFree> engine(cl_engine_new());
  if (!engine) return Error::Internal("virus scanner engine cannot be created");
  unsigned int signatures = 0;
  if (const auto loaded = cl_load(database.c_str(), engine.get(), &signatures, CL_DB_STDOPT);
      loaded != CL_SUCCESS) {
    return OpenedScanner{std::make_unique<SkippingScanner>(),
                         "virus signatures at " + database.string() + " cannot be read (" +
                             cl_strerror(loaded) + "): uploads are marked not scanned"};
  }
  // Loading can succeed without finding a signature, for example in a directory that holds only
  // unrelated files.
  if (signatures == 0) {
    return OpenedScanner{
        std::make_unique<SkippingScanner>(),
        "no virus signatures in " + database.string() + ": uploads are marked not scanned"};
  }
  if (const auto compiled = cl_engine_compile(engine.get()); compiled != CL_SUCCESS) {
    return Error::Internal(std::string("virus signatures cannot be compiled: ") +
                           cl_strerror(compiled));
  }
  // The empty reason goes with an active scanner, which now owns the compiled engine.
  return OpenedScanner{std::make_unique<ClamavScanner>(std::move(engine)), ""};
}

}  // namespace tavrimo::scan
