/*
 * Turns an Office document into PDF bytes by running LibreOffice as a child process.
 * ConvertOfficeToPdf saves the input in work_dir, RunConverterOnce starts the converter and polls
 * it until it exits or the deadline passes, and the result is read back from the out folder. A
 * second run may follow the first; both use the same deadline and the same profile inside
 * work_dir. ScratchFolder can supply such a folder and must outlive the conversion, because its
 * destructor deletes the contents.
 */
#include "render/office_conversion.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrimo::render {
namespace {

/// LibreOffice answers this when it made a new user profile and wants to be started again.
constexpr int kRestartRequested = 81;

/// Runs the converter once; its exit status, or an error when it could not run or ran too long.
Result<int> RunConverterOnce(const std::filesystem::path& program,
                             const std::filesystem::path& work_dir, const std::string& source,
                             std::chrono::steady_clock::time_point deadline) {
  // Everything the child needs is built before the fork: after it, only async-signal-safe calls.
  const std::string profile = "-env:UserInstallation=file://" + (work_dir / "profile").string();
  const std::string out_dir = (work_dir / "out").string();
  const std::string home = "HOME=" + work_dir.string();
  const std::string tmp = "TMPDIR=" + work_dir.string();
  std::vector<std::string> arg_text = {
      program.string(), "--headless",  "--invisible", "--nologo",     "--norestore",
      "--nolockcheck",  "--nodefault", profile,       "--convert-to", "pdf",
      "--outdir",       out_dir,       source};
  // These are bare pointers into the strings of arg_text, so that vector must stay unchanged until
  // execve. The extra slot is for the null pointer by which execve finds the end of the list.
  std::vector<char*> argv;
  argv.reserve(arg_text.size() + 1);
  for (auto& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // execve replaces the whole environment, so the server's own variables do not reach the
  // converter. HOME and TMPDIR point into work_dir so that what is written there goes away with
  // the folder.
  std::array<std::string, 5> env_text = {home, tmp, "PATH=/usr/bin:/bin", "LANG=C.UTF-8",
                                         "SAL_USE_VCLPLUGIN=svp"};
  std::vector<char*> envp;
  envp.reserve(env_text.size() + 1);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) return Error::IO("could not start the document converter");
  if (pid == 0) {
    // Killed with its caller, in a process group of its own so that the deadline reaches
    // whatever it starts, and without network: a document's links must not be fetched.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    (void)unshare(CLONE_NEWNET);
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
    }
    // execve returns only when it fails. _exit then ends the child without running exit handlers
    // or flushing buffers copied from the parent, and 127 reaches the parent as an ordinary exit
    // status.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The child makes the same call. Doing it on both sides means the group exists before kill(-pid)
  // below, whichever process runs first.
  setpgid(pid, pid);
  int status = 0;
  for (;;) {
    // With WNOHANG this gives 0 while the child still runs, which leaves room for the deadline
    // check. Testing for the exit first lets a child that has already finished count even if the
    // deadline has just passed.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return Error::IO("lost track of the document converter");
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait is short; it reaps the child, which would
      // otherwise stay as a zombie.
      waitpid(pid, &status, 0);
      return Error::InvalidArgument("the document took too long to convert for preview");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid, SIGKILL);  // anything it left behind in its group
  // A child ended by a signal has no exit code, so it becomes an error below instead of a number.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return Error::InvalidArgument("the document converter stopped on this file");
}

}  // namespace

std::filesystem::path OfficeConverterPath() {
  static const std::filesystem::path kProgram = "/usr/lib/libreoffice/program/soffice.bin";
  // The error_code overload answers false for a missing path instead of throwing. The check is
  // repeated on each call; only the path itself is static.
  std::error_code ec;
  return std::filesystem::is_regular_file(kProgram, ec) ? kProgram : std::filesystem::path();
}

std::string_view OfficeExtensionFor(std::string_view type) {
  if (type == "application/vnd.openxmlformats-officedocument.wordprocessingml.document")
    return "docx";
  if (type == "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") return "xlsx";
  if (type == "application/vnd.openxmlformats-officedocument.presentationml.presentation")
    return "pptx";
  if (type == "application/msword") return "doc";
  if (type == "application/vnd.ms-excel") return "xls";
  if (type == "application/vnd.ms-powerpoint") return "ppt";
  return {};
}

Result<std::string> ConvertOfficeToPdf(std::string_view bytes, std::string_view extension,
                                       const std::filesystem::path& work_dir,
                                       std::chrono::seconds max_time) {
  const std::filesystem::path program = OfficeConverterPath();
  if (program.empty()) return Error::IO("the document converter is not installed");
  // The extension becomes part of a file name, so only a to z may pass: "docx" is accepted, while
  // "../x" is refused for its dots and slash.
  if (extension.empty() ||
      extension.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos)
    return Error::InvalidArgument("not an Office document type");
  const std::filesystem::path source = work_dir / ("source." + std::string(extension));
  {
    // The inner block closes the stream, which writes out buffered bytes before the converter
    // opens the file.
    std::ofstream out(source, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Error::IO("could not write the document for conversion");
  }
  // A fixed point in time rather than a duration: with 45 seconds allowed, a first run of 10
  // leaves 35 for the restart.
  const auto deadline = std::chrono::steady_clock::now() + max_time;
  auto status = RunConverterOnce(program, work_dir, source.string(), deadline);
  // Restarted at most once; a second 81 is handled as a failure by the non-zero check below.
  if (status && *status == kRestartRequested)
    status = RunConverterOnce(program, work_dir, source.string(), deadline);
  if (!status) return status.error();

  // The converter names its output after the input's base name. If the file is missing the stream
  // yields nothing, so the empty check covers that case too.
  std::ifstream in(work_dir / "out" / "source.pdf", std::ios::binary);
  std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (*status != 0 || pdf.empty())
    return Error::InvalidArgument("this document could not be converted for preview");
  return pdf;
}

Result<ScratchFolder> ScratchFolder::Make(std::string_view prefix) {
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  if (ec) return Error::IO("no temporary folder");
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp creates the folder for this user alone and replaces the six X characters in place, so
  // pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) return Error::IO("could not make a work folder");
  return ScratchFolder(std::filesystem::path(pattern));
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : path_(std::move(other.path_)) {
  // A moved-from path is not guaranteed to be empty. Clearing it keeps the old object's destructor
  // from deleting the folder that now belongs to the new one.
  other.path_.clear();
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  // Errors are dropped here, since a destructor must not throw; whatever could not be removed
  // stays on disk.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tavrimo::render
