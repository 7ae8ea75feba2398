/*
 * Signs JSON payloads into page tokens and checks the tokens that come back. OpenOrCreate loads
 * the key or makes one on first use, and Sign and Verify both go through Mac with it. A token is
 * the base64url payload, a dot, and the base64url HMAC-SHA256 of that encoded text. The payload is
 * signed but not encrypted, so it should hold nothing secret. The key is kept on disk, so tokens
 * outlive a restart.
 */
#include "store/page_token.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <sstream>

#include "core/constant_time.h"

namespace tavrimo::store {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kMaxTokenBytes = 4096;

}  // namespace

Result<PageTokenSigner> PageTokenSigner::OpenOrCreate(const std::filesystem::path& data_dir) {
  const auto dir = data_dir / "keys";
  const auto file = dir / "page-token.key";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error::IO("cannot create " + dir.string() + ": " + ec.message());
  if (std::filesystem::exists(file)) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream key;
    key << in.rdbuf();
    // A key of the wrong length is reported, not replaced, since a new key would void the tokens
    // already handed out.
    if (key.str().size() != kKeyBytes)
      return Error::IO("page token key " + file.string() + " is damaged");
    return PageTokenSigner(key.str());
  }
  std::string key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
    return Error::Internal("random source failed");
  }
  // The rename puts the file in place in one step, after its mode is set. A temporary file left by
  // an interrupted run is overwritten.
  const auto temp = dir / "page-token.key.tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(key.data(), static_cast<std::streamsize>(key.size()));
    if (!out) return Error::IO("cannot write " + temp.string());
  }
  ::chmod(temp.c_str(), 0600);
  std::filesystem::rename(temp, file, ec);
  if (ec) return Error::IO("cannot store " + file.string() + ": " + ec.message());
  return PageTokenSigner(key);
}

std::string PageTokenSigner::Mac(std::string_view data) const {
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int size = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac.data(), &size);
  // The MAC is raw bytes and may contain zeros, so the length is passed explicitly.
  return std::string(reinterpret_cast<const char*>(mac.data()), size);
}

std::string PageTokenSigner::Sign(const nlohmann::json& payload) const {
  const std::string body = Base64UrlEncode(payload.dump());
  return body + "." + Base64UrlEncode(Mac(body));
}

Result<nlohmann::json> PageTokenSigner::Verify(std::string_view token) const {
  const Error invalid = Error::InvalidArgument("Invalid nextToken");
  // Checked before any hashing or decoding, so an oversized token costs little.
  if (token.size() > kMaxTokenBytes) return invalid;
  const auto dot = token.find('.');
  if (dot == std::string_view::npos) return invalid;
  const auto body = token.substr(0, dot);
  const auto given = Base64UrlDecode(token.substr(dot + 1));
  // Computed over the body as received, so nothing in it is decoded or parsed until the signature
  // matches.
  const std::string expected = Mac(body);
  if (!given || !ConstantTimeEquals(*given, expected)) {
    return invalid;
  }
  const auto text = Base64UrlDecode(body);
  if (!text) return invalid;
  // The last argument turns exceptions off; bad JSON gives a discarded value instead.
  auto payload = nlohmann::json::parse(*text, nullptr, false);
  if (payload.is_discarded() || !payload.is_object()) return invalid;
  return payload;
}

}  // namespace tavrimo::store
