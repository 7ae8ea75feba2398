#include "shell/folder_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "shell/watched_files.h"

namespace tavrimo::shell {

namespace fs = std::filesystem;

Result<std::unique_ptr<FolderWatcher>> FolderWatcher::start(const fs::path& folder,
                                                            FileHandler on_file) {
  const int inotify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_fd < 0) return Error::IO(std::strerror(errno));
  // Creations and renames only (the old name of a rename is reported too and then skipped,
  // because it no longer exists). IN_ONLYDIR refuses a file given as the folder.
  if (inotify_add_watch(inotify_fd, folder.c_str(),
                        IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_ONLYDIR) < 0) {
    const int saved = errno;
    close(inotify_fd);
    return Error::IO(std::strerror(saved));
  }
  const int stop_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd < 0) {
    const int saved = errno;
    close(inotify_fd);
    return Error::IO(std::strerror(saved));
  }
  return std::unique_ptr<FolderWatcher>(new FolderWatcher(
      inotify_fd, stop_fd, folder, std::move(on_file)));  // NOLINT: private constructor
}

FolderWatcher::FolderWatcher(int inotify_fd, int stop_fd, fs::path folder, FileHandler on_file)
    : inotify_fd_(inotify_fd),
      stop_fd_(stop_fd),
      folder_(std::move(folder)),
      on_file_(std::move(on_file)) {
  thread_ = std::thread([this] { loop(); });
}

FolderWatcher::~FolderWatcher() {
  const std::uint64_t one = 1;
  // A failed write leaves the thread polling; the eventfd cannot be full with one write.
  [[maybe_unused]] ssize_t written = write(stop_fd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  close(inotify_fd_);
  close(stop_fd_);
}

void FolderWatcher::loop() {
  alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
  for (;;) {
    std::array<pollfd, 2> fds{{{inotify_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((fds[1].revents & POLLIN) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const ssize_t length = read(inotify_fd_, buffer.data(), buffer.size());
    if (length <= 0) continue;  // watcher errors are ignored
    for (size_t offset = 0; offset < static_cast<size_t>(length);) {
      inotify_event event{};
      std::memcpy(&event, buffer.data() + offset, sizeof event);
      if (event.len > 0 && (event.mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM)) != 0) {
        handle_name(buffer.data() + offset + sizeof(inotify_event));
      }
      offset += sizeof(inotify_event) + event.len;
    }
  }
}

void FolderWatcher::handle_name(const char* name) {
  const fs::path path = folder_ / name;
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return;  // directories and vanished names
  const std::string text = path.string();
  if (!is_valid_utf8(text)) return;
  try {
    on_file_(text);
  } catch (...) {
    // The handler only forwards to the main loop; nothing here can recover from its failure.
  }
}

}  // namespace tavrimo::shell
