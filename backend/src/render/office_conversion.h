#pragma once
// Word, Excel and PowerPoint files are turned into PDF pages by LibreOffice in headless mode, so
// that they can be stamped like any PDF. The converter is an outside program fed untrusted
// bytes: it runs with a fixed command line (the original is always saved as "source.<type's
// extension>", so neither the file's name nor its content can change what is run), a fixed
// environment, no network where the kernel allows one to be taken away, and a deadline after
// which its whole process group is killed.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::render {

/// The installed converter; empty when LibreOffice is not installed.
std::filesystem::path OfficeConverterPath();

/// The file extension LibreOffice reads `content_type` (lower case, no parameters) by, or empty
/// when it is not an Office type converted for preview.
std::string_view OfficeExtensionFor(std::string_view content_type);

/// A PDF of the Office document in `bytes`. `work_dir` is an empty private folder that the
/// caller removes afterwards. InvalidArgument when the converter refuses or produces nothing,
/// or runs past `max_time` (its processes are then killed); IOError when it cannot be started.
Result<std::string> ConvertOfficeToPdf(std::string_view bytes, std::string_view extension,
                                       const std::filesystem::path& work_dir,
                                       std::chrono::seconds max_time);

/// A private, empty folder under the system's temporary folder, removed with everything in it
/// when this goes away.
class ScratchFolder {
 public:
  static Result<ScratchFolder> Make(std::string_view prefix);
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&&) = delete;
  ScratchFolder(const ScratchFolder&) = delete;
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace tavrimo::render
