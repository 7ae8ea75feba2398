/*
 * Issues signed hash puzzles and redeems their solutions once each. Issue hashes a salt with a
 * secret number and signs the hash; the client must find the number, and Redeem recomputes
 * everything from what comes back, so nothing is stored for a challenge until it is spent. Spent
 * challenges are remembered until they expire. The signing key is kept on disk by
 * LoadOrCreateChallengeKey, so a restart can go on accepting challenges issued earlier.
 */
#include "portal/proof_of_work.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>

#include "core/json_text.h"
#include "objects/encoding.h"
#include "store/ids.h"

namespace tavrimo::portal {
namespace {

using json = nlohmann::json;
constexpr std::string_view kAlgorithm = "SHA-256";
constexpr std::size_t kMaxPayload = 2048;

std::int64_t UnixSeconds(ProofOfWork::Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string DigestHex(std::string_view text) { return objects::HexEncode(objects::Sha256(text)); }

/// The expiry written into a salt as "…?expires=<unix seconds>"; nullopt when absent.
std::optional<std::int64_t> SaltExpiry(std::string_view salt) {
  const auto mark = salt.find("?expires=");
  if (mark == std::string_view::npos) return std::nullopt;
  const auto digits = salt.substr(mark + 9);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Digits must run to the end of the salt; anything after them makes the expiry unusable.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

Result<bool> SpentChallengesInMemory::Spend(const std::string& challenge, std::int64_t expires_at,
                                            std::int64_t now) {
  std::lock_guard lock(mutex_);
  // The reuse test precedes the capacity test, so a repeated challenge is reported as used even
  // when the table is full.
  if (used_.contains(challenge)) return false;
  if (used_.size() >= max_) {
    // Uses the same boundary as Redeem: an entry is dropped only once its expiry is below now,
    // when Redeem would refuse the challenge anyway.
    std::erase_if(used_, [&](const auto& entry) { return entry.second < now; });
    // Still full: refuse rather than forget an unexpired one (it could then be used again).
    if (used_.size() >= max_)
      return Error::InvalidArgument("too many challenges in use; try again shortly");
  }
  used_.emplace(challenge, expires_at);
  return true;
}

// The store's size is read from options_ because the options parameter has been moved from, so
// options_ must be initialised before spent_.
ProofOfWork::ProofOfWork(std::string key, Options options)
    : key_(std::move(key)),
      options_(std::move(options)),
      spent_(options_.spent ? options_.spent
                            : std::make_shared<SpentChallengesInMemory>(options_.max_remembered)) {}

json ProofOfWork::Issue() {
  const auto expires = UnixSeconds(options_.now()) + options_.lifetime.count();
  const std::string salt = store::RandomHex(12) + "?expires=" + std::to_string(expires);
  // The secret number comes from the same random source as the salt.
  const auto random = store::RandomHex(4);
  // The remainder gives 0 to max_number inclusive, the range Redeem accepts: with a maximum of 9,
  // a random 23 becomes 3.
  const std::uint32_t number =
      static_cast<std::uint32_t>(std::stoul(random, nullptr, 16) % (options_.max_number + 1));
  const std::string challenge = DigestHex(salt + std::to_string(number));
  return {{"algorithm", kAlgorithm},
          {"challenge", challenge},
          {"maxnumber", options_.max_number},
          {"salt", salt},
          {"signature", objects::HexEncode(objects::HmacSha256(key_, challenge))}};
}

Status ProofOfWork::Redeem(std::string_view payload) {
  if (payload.empty() || payload.size() > kMaxPayload)
    return Error::InvalidArgument("no usable challenge solution");
  const auto decoded = objects::Base64Decode(payload);
  if (!decoded) return Error::InvalidArgument("challenge solution is not base64");
  auto parsed = ParseUntrustedJson(*decoded);
  if (!parsed || !parsed->is_object())
    return Error::InvalidArgument("challenge solution is not a JSON object");
  const json& solution = *parsed;
  // Missing and non-string fields both become empty, so the emptiness tests below cover either
  // case.
  const auto text = [&](const char* field) -> std::string {
    const auto found = solution.find(field);
    return found != solution.end() && found->is_string() ? found->get<std::string>() : "";
  };
  const std::string algorithm = text("algorithm");
  const std::string challenge = text("challenge");
  const std::string salt = text("salt");
  const std::string signature = text("signature");
  const auto number = solution.find("number");
  if (algorithm != kAlgorithm || challenge.empty() || salt.empty() || signature.empty() ||
      number == solution.end() || !number->is_number_unsigned() ||
      number->get<std::uint64_t>() > options_.max_number) {
    return Error::InvalidArgument("challenge solution is incomplete");
  }
  // The signature covers only the challenge. The salt and number are tied to it by the digest
  // comparison further down, so both checks are needed.
  if (!ConstantTimeEquals(signature, objects::HexEncode(objects::HmacSha256(key_, challenge))))
    return Error::InvalidArgument("challenge was not issued here");
  const auto expiry = SaltExpiry(salt);
  const auto now = UnixSeconds(options_.now());
  // The expiry second itself still counts: issued at 1000 with a lifetime of 600, a challenge is
  // accepted at 1600 and refused at 1601.
  if (!expiry || *expiry < now) return Error::InvalidArgument("challenge has expired");
  // Salt and number are joined without a separator, so expiry 1600 with number 42 hashes like
  // expiry 16004 with number 2. At time 1000 with a lifetime of 600, this bound refuses the second
  // reading.
  if (*expiry > now + options_.lifetime.count())
    return Error::InvalidArgument("challenge expiry is not ours");
  if (DigestHex(salt + std::to_string(number->get<std::uint64_t>())) != challenge)
    return Error::InvalidArgument("challenge is not solved");

  // Spending comes last, so a wrong or expired solution neither uses up the challenge nor takes a
  // place in the store.
  auto fresh = spent_->Spend(challenge, *expiry, now);
  if (!fresh) return fresh.error();
  if (!*fresh) return Error::InvalidArgument("challenge was already used");
  return Status::Ok();
}

Result<std::string> LoadOrCreateChallengeKey(const std::string& data_dir) {
  const auto dir = std::filesystem::path(data_dir) / "keys";
  const auto file = dir / "portal-challenge-key";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Error::IO("cannot create " + dir.string() + ": " + ec.message());
  if (std::filesystem::exists(file)) {
    std::ifstream in(file);
    std::string key;
    std::getline(in, key);
    // A short key is an error and is not replaced, since a new key would invalidate the challenges
    // already issued.
    if (key.size() < 64) return Error::IO("challenge key file " + file.string() + " is damaged");
    return key;
  }
  const std::string key = store::RandomHex(32);
  const auto temp = dir / "portal-challenge-key.tmp";
  {
    // The mode is set while the file is still empty, before the key is written to it.
    std::ofstream out(temp, std::ios::trunc);
    ::chmod(temp.c_str(), 0600);
    out << key << "\n";
    if (!out) return Error::IO("cannot write " + temp.string());
  }
  // The block above has closed the stream, which flushes the key, before the rename puts the file
  // under its final name. A run stopped earlier leaves only the temporary file, which the next run
  // truncates.
  std::filesystem::rename(temp, file, ec);
  if (ec) return Error::IO("cannot store " + file.string() + ": " + ec.message());
  return key;
}

}  // namespace tavrimo::portal
