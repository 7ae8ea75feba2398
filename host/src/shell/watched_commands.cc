/*
 * Answers the page's requests to set, clear, query and read from the watched folder, and starts
 * the watcher again from the saved setting. Two pieces of state are kept in step: the saved
 * configuration, which query, read and restore consult, and the running watcher, which set, clear
 * and restore swap through replace_watcher. Paths the watcher finds go through dispatch and leave
 * as events.
 */
#include "shell/watched_commands.h"

#include <cassert>
#include <filesystem>
#include <system_error>

#include "shell/host.h"
#include "shell/main_loop.h"
#include "shell/watched_files.h"

namespace tavrimo::shell {
namespace {

using nlohmann::json;

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool is_directory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Passing nullptr just stops watching, which is how the clear command uses it.
void replace_watcher(Host& host, std::unique_ptr<FolderWatcher> watcher) {
  std::unique_ptr<FolderWatcher> old;
  {
    std::lock_guard lock(host.watched_state().mutex);
    old = std::exchange(host.watched_state().watcher, std::move(watcher));
    // Dropping the old watcher under the lock stops its thread before the lock is released.
    old.reset();
  }
}

void set_watched_folder(Host& host, const CommandArgs& args, CommandReply reply) {
  Result<std::string> path = args.text("path");
  if (!path.ok()) return reply(path.error());
  if (!is_directory(*path)) return reply(Error::InvalidArgument("watched path is not a directory"));
  Result<std::unique_ptr<FolderWatcher>> watcher = build_watcher(host, *path);
  if (!watcher.ok()) return reply(watcher.error());  // the previous watcher keeps running
  replace_watcher(host, std::move(*watcher));
  // A write failure is reported although the new watcher already runs.
  Status written = host.watched_config().write(*path);
  if (!written.ok()) return reply(written.error());
  reply(json());
}

void clear_watched_folder(Host& host, const CommandArgs&, CommandReply reply) {
  replace_watcher(host, nullptr);
  Status written = host.watched_config().write(std::nullopt);
  if (!written.ok()) return reply(written.error());
  reply(json());
}

void watched_folder(Host& host, const CommandArgs&, CommandReply reply) {
  std::optional<std::string> folder = host.watched_config().read();
  reply(folder ? json(*folder) : json());
}

void read_file(Host& host, const CommandArgs& args, CommandReply reply) {
  Result<std::string> path = args.text("path");
  if (!path.ok()) return reply(path.error());
  // Containment is judged against the saved folder, not one named by the page; with none saved the
  // read fails as not found.
  Result<ReadWatchedFile> file = read_watched_file(host.watched_config().read(), *path);
  if (!file.ok()) return reply(file.error());
  json answer = json::object();
  answer["base64"] = std::move(file->base64);
  // The key is present even for an unknown extension, with null as its value.
  answer["contentType"] = file->content_type ? json(*file->content_type) : json();
  reply(std::move(answer));
}

}  // namespace

Result<std::unique_ptr<FolderWatcher>> build_watcher(Host& host, const std::string& folder) {
  return FolderWatcher::start(folder, [&host](const std::string& path) {
    // `path` is captured by value because the posted closure can run after the handler's reference
    // is gone; `host` is a reference and must outlive both the watcher and queued closures.
    dispatch([&host, path] { host.emit("shell://watched-file", path); });
  });
}

void restore_watched_folder(Host& host) {
  std::optional<std::string> folder = host.watched_config().read();
  // A folder that is missing now stays in the configuration, so a later start can pick it up
  // again.
  if (!folder || !is_directory(*folder)) return;
  Result<std::unique_ptr<FolderWatcher>> watcher = build_watcher(host, *folder);
  if (watcher.ok()) replace_watcher(host, std::move(*watcher));
}

void register_watched_folder_commands(Host& host) {
  const std::pair<const char*, void (*)(Host&, const CommandArgs&, CommandReply)> commands[] = {
      {"shell_set_watched_folder", set_watched_folder},
      {"shell_clear_watched_folder", clear_watched_folder},
      {"shell_watched_folder", watched_folder},
      {"shell_read_watched_file", read_file},
  };
  for (const auto& [name, run] : commands) {
    Status status = host.dispatcher().add(
        name, [&host, run](const CommandArgs& a, CommandReply r) { run(host, a, std::move(r)); });
    // With NDEBUG the assert vanishes, so add() is called outside it and the cast below keeps
    // `status` from counting as unused.
    assert(status.ok() && "command names are registered once");
    (void)status;
  }
}

}  // namespace tavrimo::shell
