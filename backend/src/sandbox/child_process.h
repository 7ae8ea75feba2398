#pragma once
// Untrusted documents (PDFs, Outlook data files, pictures) are parsed and drawn by libraries that
// trust what they read: a hostile file can make them loop for ever, take all memory or crash.
// Such work runs here, in a forked child process with a processor-time limit, an address-space
// limit and a wall-clock deadline enforced by the parent, which kills the child when it passes.
// The child answers over a pipe in frames (a JSON header and a byte payload), so a dead or
// killed child can never leave the server waiting or holding its memory.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tavrimo::sandbox {

/// Bounds of one child. The memory bound is added to what the server already maps when the
/// child starts (the child begins as a copy of it); it is not applied under the address
/// sanitizer, which reserves far more address space than it uses.
struct ChildLimits {
  std::chrono::seconds wall_time{120};
  std::chrono::seconds cpu_time{120};
  std::uint64_t memory_bytes = 1ull << 30;
  std::uint64_t max_reply_bytes = 512ull << 20;  // one frame's payload
};

/// Writes one frame (runs in the child). False when the parent stopped listening.
bool WriteFrame(int fd, const nlohmann::json& header, std::string_view payload);

/// A running child and the reading end of its pipe. The destructor kills and reaps a child
/// still running, so no path leaves one behind.
class ChildProcess {
 public:
  /// Forks a child that runs `body(fd)` with the limits applied and then exits; `body` writes
  /// its frames to `fd`. The child closes every other descriptor it inherited first.
  static Result<ChildProcess> Start(const std::function<void(int fd)>& body,
                                    const ChildLimits& limits);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();

  /// The next frame. False at the end of the stream, past the deadline (the child is killed),
  /// or on a damaged frame; `StopReason` then tells which in plain words.
  bool Next(nlohmann::json& header, std::string& payload);

  /// Ends the child (killing it if it still runs) and answers, in plain words, why it stopped
  /// early: empty when it exited normally, otherwise e.g. "it took longer than 120 seconds".
  std::string Finish();

 private:
  ChildProcess(pid_t pid, int fd, const ChildLimits& limits);
  bool ReadExact(void* data, std::size_t size);

  pid_t pid_ = -1;
  int fd_ = -1;
  ChildLimits limits_;
  std::chrono::steady_clock::time_point deadline_;
  std::string problem_;  // a damaged stream or the deadline
  bool timed_out_ = false;
};

/// The answer of a child that ran to its end: its own result (an error it chose to report
/// included).
using ChildAnswer = Result<std::string>;

/// Runs `work` in a child and brings back its bytes. The outer error says the child was stopped
/// or died (InvalidArgument, with the plain reason, prefixed by `what`), or could not be started
/// (IOError); otherwise the inner result is what `work` answered.
Result<ChildAnswer> RunInChild(const std::function<ChildAnswer()>& work, const ChildLimits& limits,
                               std::string_view what);

}  // namespace tavrimo::sandbox
