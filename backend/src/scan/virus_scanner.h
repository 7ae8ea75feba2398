#pragma once
// Virus scanning of stored files with libclamav. The signature database is read once, at start,
// from ClamAV's usual folder (kept current by freshclam) or a folder or file given instead. With
// no signatures the scanner reports every file as skipped, and says so once.

#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"

namespace tavrimo::scan {

enum class Verdict { kClean, kInfected, kError, kSkipped };

struct ScanOutcome {
  Verdict verdict = Verdict::kError;
  std::string detail;  // the signature name when infected, the reason on error or skip
};

/// The `scanState` text of a verdict: clean, infected, error, skipped.
const char* ScanStateOf(Verdict verdict);

class VirusScanner {
 public:
  virtual ~VirusScanner() = default;
  /// Scans the file at `path`. Thread-safe.
  virtual ScanOutcome ScanFile(const std::filesystem::path& path) const = 0;
  /// False when there are no signatures (every scan is skipped).
  virtual bool active() const = 0;
};

/// ClamAV's compiled-in database folder (normally /var/lib/clamav).
std::filesystem::path DefaultSignatureDir();

/// A scanner with the signatures at `database` (a folder of .cvd/.cld/.ndb/.hdb… files or one
/// such file). A missing or empty database gives an inactive scanner whose `skip_reason` says
/// why; an engine that cannot start is an error.
struct OpenedScanner {
  std::unique_ptr<VirusScanner> scanner;
  std::string skip_reason;  // empty when active
};
Result<OpenedScanner> OpenClamavScanner(const std::filesystem::path& database);

}  // namespace tavrimo::scan
