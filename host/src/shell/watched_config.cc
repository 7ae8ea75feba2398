/*
 * Finds the per-user configuration directory and stores the watched folder there as a small JSON
 * document. Reading and writing both go through path(), which asks the directory source anew and
 * creates the directory, then through the decode or encode function. Reading folds failures into
 * "no folder", while writing reports them.
 */
#include "shell/watched_config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace tavrimo::shell {

namespace fs = std::filesystem;

Result<fs::path> user_config_dir(std::string_view app_id) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative value is passed over rather than reported: with XDG_CONFIG_HOME="conf"
  // and HOME="/home/u" the result is /home/u/.config/<app_id>.
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / app_id;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return Error::NotFound("neither XDG_CONFIG_HOME nor HOME is an absolute path");
  }
  return fs::path(home) / ".config" / app_id;
}

std::string encode_watched_config(const std::optional<std::string>& folder) {
  nlohmann::json document = nlohmann::json::object();
  document["path"] = folder ? nlohmann::json(*folder) : nlohmann::json();
  // File names need not be UTF-8; the replace handler substitutes bad bytes, where the default one
  // would throw.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> decode_watched_config(std::string_view text) {
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
  // tests.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  auto path = document.find("path");
  if (path == document.end() || !path->is_string()) return std::nullopt;
  std::string folder = path->get<std::string>();
  if (folder.empty()) return std::nullopt;
  return folder;
}

Result<fs::path> WatchedConfig::path() const {
  Result<fs::path> dir = config_dir_();
  if (!dir.ok()) return Error::NotFound("no app config dir: " + dir.error().message);
  std::error_code error;
  fs::create_directories(*dir, error);
  if (error) return Error::IO(error.message());
  return *dir / "watched-folder.json";
}

std::optional<std::string> WatchedConfig::read() const {
  Result<fs::path> file = path();
  if (!file.ok()) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[4096];
  // The last short read fails but still delivers bytes, hence the gcount test: 5000 bytes arrive
  // as 4096, then 904, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    text.append(buffer, static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return decode_watched_config(text);
}

Status WatchedConfig::write(const std::optional<std::string>& folder) const {
  Result<fs::path> file = path();
  if (!file.ok()) return file.error();
  fs::path temporary = *file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Error::IO(std::strerror(errno));
    out << encode_watched_config(folder);
    // Flushing here brings a buffered write error, such as a full disk, to light before the
    // rename; the enclosing block closes the stream first.
    out.flush();
    if (!out) return Error::IO(std::strerror(errno));
  }
  std::error_code error;
  fs::rename(temporary, *file, error);
  if (error) {
    fs::remove(temporary, error);
    return Error::IO(error.message());
  }
  return Status::Ok();
}

}  // namespace tavrimo::shell
