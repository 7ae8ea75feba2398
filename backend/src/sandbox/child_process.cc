/*
 * Runs work in a forked child and carries its answer back to the parent over a pipe. Start forks
 * and leaves the parent holding the reading end; the child applies its limits, runs the body and
 * exits. Next takes frames off the pipe through ReadExact, and both note what went wrong in
 * timed_out_ and problem_. Finish reads those two to choose between killing and waiting, then
 * turns them or the exit status into a reason. RunInChild is the whole sequence for a single
 * answer: Start, one Next, Finish.
 */
#include "sandbox/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tavrimo::sandbox {
namespace {

// 1 MiB. Next checks the size word against this before it allocates, so a damaged word cannot ask
// for a buffer of up to 4 GiB.
constexpr std::uint32_t kMaxFrameHeader = 1u << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCapMemory = false;
#else
constexpr bool kCapMemory = true;
#endif

// A pipe may take only part of a buffer, so this loops until every byte is written; an interrupted
// write is tried again.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

/// The address space this process maps now, from /proc (0 when unknown).
rlim_t MappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  // The first field of statm is the total mapped size in pages: 50,000 pages of 4,096 bytes give
  // 204,800,000 bytes.
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (read != 1 || page_size <= 0) return 0;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(page_size);
}

/// The server's sockets, database and files are none of the child's business.
void CloseInheritedDescriptors(int keep) {
  // Closes the ranges on both sides of `keep`: for 7 that is 3 to 6, then 8 upwards. With `keep`
  // at 3 the lower range would be empty, so it is skipped. Descriptors 0 to 2 stay open.
  if (keep > 3) ::close_range(3, static_cast<unsigned>(keep - 1), 0);
  ::close_range(static_cast<unsigned>(keep + 1), ~0u, 0);
}

void ApplyLimits(const ChildLimits& limits) {
  // At least one second, so a zero or negative setting still leaves the child time to run. A
  // setting of 120 gives a soft limit of 120 and a hard one of 121.
  const auto cpu = static_cast<rlim_t>(std::max<std::int64_t>(1, limits.cpu_time.count()));
  // The soft limit sends SIGXCPU; the hard one a second later ends the child for certain.
  const rlimit cpu_limit{cpu, cpu + 1};
  ::setrlimit(RLIMIT_CPU, &cpu_limit);
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (kCapMemory) {
    // Beyond this bound allocations fail inside the child; the limit itself sends no signal.
    // Finish words such an end as a memory problem or a damaged file.
    const rlim_t bytes = MappedBytes() + static_cast<rlim_t>(limits.memory_bytes);
    const rlimit memory{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &memory);
  }
}

std::string Seconds(std::chrono::seconds s) {
  return std::to_string(s.count()) + (s.count() == 1 ? " second" : " seconds");
}

}  // namespace

// A frame is a 4-byte header size, the JSON header, an 8-byte payload size and the payload. Next
// reads in exactly this order. The sizes go in native byte order, which suits two ends that are
// forks of one process.
bool WriteFrame(int fd, const nlohmann::json& header, std::string_view payload) {
  // Invalid UTF-8 in a header string, such as an error message quoting a file, is replaced; the
  // default handler would throw.
  const std::string text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const auto header_size = static_cast<std::uint32_t>(text.size());
  const auto payload_size = static_cast<std::uint64_t>(payload.size());
  return WriteAll(fd, &header_size, sizeof header_size) && WriteAll(fd, text.data(), text.size()) &&
         WriteAll(fd, &payload_size, sizeof payload_size) &&
         WriteAll(fd, payload.data(), payload.size());
}

Result<ChildProcess> ChildProcess::Start(const std::function<void(int fd)>& body,
                                         const ChildLimits& limits) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Error::IO("cannot start a worker process");
  // Taken before the fork so that the child has a value to compare with getppid.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return Error::IO("cannot start a worker process");
  }
  if (pid == 0) {
    // A child outlives neither the thread that waits for it nor a killed server.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before prctl took effect would send no death signal; the changed parent
    // id reveals that case.
    if (::getppid() != parent) ::_exit(1);
    ::signal(SIGPIPE, SIG_DFL);
    ::close(fds[0]);
    CloseInheritedDescriptors(fds[1]);
    ApplyLimits(limits);
    body(fds[1]);
    ::close(fds[1]);
    ::_exit(0);  // no destructors or exit handlers of the server's process
  }
  ::close(fds[1]);
  // The parent's writing end is closed by now. Left open, it would keep the stream from ending
  // when the child exits, and ReadExact would poll until the deadline.
  return ChildProcess(pid, fds[0], limits);
}

// The deadline is fixed once here and covers all frames and the final wait together, not each
// read.
ChildProcess::ChildProcess(pid_t pid, int fd, const ChildLimits& limits)
    : pid_(pid),
      fd_(fd),
      limits_(limits),
      deadline_(std::chrono::steady_clock::now() + limits.wall_time) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_),
      fd_(other.fd_),
      limits_(other.limits_),
      deadline_(other.deadline_),
      problem_(std::move(other.problem_)),
      timed_out_(other.timed_out_) {
  // With pid_ at -1 the moved-from object's destructor returns from Finish at once and leaves the
  // child to its new owner.
  other.pid_ = -1;
  other.fd_ = -1;
}

// Does nothing after an earlier Finish. Otherwise it may block until the deadline while a child
// with no recorded problem exits.
ChildProcess::~ChildProcess() { (void)Finish(); }

// Collects partial reads until `size` bytes have arrived. False means the deadline passed, which
// sets timed_out_, or the stream ended or failed, which leaves the reason to the exit status in
// Finish.
bool ChildProcess::ReadExact(void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out_ = true;
      return false;
    }
    pollfd waiting{fd_, POLLIN, 0};
    // One poll waits at most 60 seconds, which keeps the value within int. With 120,000 ms left it
    // polls for 60,000, then works out the remainder again.
    const int ready =
        ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;  // the deadline is checked above
    const ssize_t n = ::read(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the child ended
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ChildProcess::Next(nlohmann::json& header, std::string& payload) {
  if (fd_ < 0) return false;
  std::uint32_t header_size = 0;
  if (!ReadExact(&header_size, sizeof header_size)) return false;
  // Zero is damaged too, since the shortest JSON object, {}, takes two bytes.
  if (header_size == 0 || header_size > kMaxFrameHeader) {
    problem_ = "it sent a damaged reply";
    return false;
  }
  std::string text(header_size, '\0');
  if (!ReadExact(text.data(), text.size())) return false;
  std::uint64_t payload_size = 0;
  if (!ReadExact(&payload_size, sizeof payload_size)) return false;
  // Checked before the buffer is allocated, so the child cannot make the parent reserve more than
  // the limit.
  if (payload_size > limits_.max_reply_bytes) {
    problem_ = "its answer was larger than allowed";
    return false;
  }
  payload.assign(payload_size, '\0');
  if (!ReadExact(payload.data(), payload.size())) return false;
  // With exceptions off, bad JSON yields a discarded value, which fails the is_object test just as
  // an array or a number does.
  header = nlohmann::json::parse(text, nullptr, false);
  if (!header.is_object()) {
    problem_ = "it sent a damaged reply";
    return false;
  }
  return true;
}

std::string ChildProcess::Finish() {
  if (pid_ < 0) return "";
  if (fd_ >= 0) {
    ::close(fd_);
    // The pipe is closed before the wait, so a child blocked on writing to a full pipe gets
    // SIGPIPE and does not hang until the deadline.
    fd_ = -1;
  }
  int status = 0;
  pid_t waited = 0;
  if (timed_out_ || !problem_.empty()) {
    ::kill(pid_, SIGKILL);
  } else {
    // The stream ended: the child is exiting or died. Give it until the deadline to go.
    while ((waited = ::waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline_) {
      ::usleep(2'000);
    }
    if (waited == 0) {
      timed_out_ = true;
      ::kill(pid_, SIGKILL);
    }
  }
  // Not reaped yet, which includes both kill paths: this blocking wait collects the child so that
  // no zombie stays.
  if (waited <= 0) {
    while ((waited = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  // The parent's own reasons come before the exit status, because its SIGKILL would otherwise be
  // reported below as processor time.
  if (timed_out_) return "it took longer than " + Seconds(limits_.wall_time);
  if (!problem_.empty()) return problem_;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
    return "it used more than " + Seconds(limits_.cpu_time) + " of processor time";
  return "it needed more memory than allowed or the file is damaged";
}

Result<ChildAnswer> RunInChild(const std::function<ChildAnswer()>& work, const ChildLimits& limits,
                               std::string_view what) {
  // `work` runs on the child's copy of memory, so changes it makes to captured variables never
  // reach the caller; only the frame does.
  auto child = ChildProcess::Start(
      [&work](int fd) {
        ChildAnswer answer = work();
        if (answer) {
          WriteFrame(fd, {{"ok", true}}, *answer);
        } else {
          WriteFrame(fd,
                     {{"ok", false},
                      {"code", static_cast<int>(answer.error().code)},
                      {"message", answer.error().message}},
                     "");
        }
      },
      limits);
  if (!child) return child.error();
  nlohmann::json header;
  std::string payload;
  const bool answered = child->Next(header, payload);
  const std::string stopped = child->Finish();
  // A complete frame is not enough: if the child then crashes or overruns, its answer is dropped
  // and the stop is reported.
  if (!answered || !stopped.empty()) {
    return Error::InvalidArgument(std::string(what) + " was stopped: " +
                                  (stopped.empty() ? "it ended without an answer" : stopped));
  }
  if (header.value("ok", false)) return ChildAnswer(std::move(payload));
  // The error code crosses the pipe as an integer and is cast back, so the caller sees the same
  // code that `work` returned.
  const int code = header.value("code", static_cast<int>(ErrorCode::kInvalidArgument));
  const auto message = header.value("message", std::string("failed"));
  return ChildAnswer(Error{static_cast<ErrorCode>(code), message});
}

}  // namespace tavrimo::sandbox
