/*
 * Returns the API key kept under the data folder, making and storing one when there is none yet.
 * An existing file is never replaced: a first line under 20 characters is reported as damage.
 */
#include "app/api_key.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "store/ids.h"

namespace tavrimo::app {

Result<std::string> LoadOrCreateApiKey(const std::filesystem::path& data_dir) {
  const auto dir = data_dir / "keys";
  const auto file = dir / "api-key";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error::IO("cannot create " + dir.string() + ": " + ec.message());
  if (std::filesystem::exists(file)) {
    std::ifstream in(file);
    std::string key;
    std::getline(in, key);
    if (key.size() < 20) return Error::IO("API key file " + file.string() + " is damaged");
    return key;
  }
  const std::string key = "da2-" + store::RandomHex(16);
  const auto temp = dir / "api-key.tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << key << "\n";
    if (!out) return Error::IO("cannot write " + temp.string());
  }
  ::chmod(temp.c_str(), 0600);
  // The key is written under a temporary name first, so a half-written file does not appear under
  // the final name.
  std::filesystem::rename(temp, file, ec);
  if (ec) return Error::IO("cannot store " + file.string() + ": " + ec.message());
  return key;
}

}  // namespace tavrimo::app
