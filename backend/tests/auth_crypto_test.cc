/*
 * Exercises the building blocks of the user pool: password hashing and policy, sealing of secrets,
 * text encodings and the key files on disk. Most cases pair a round trip that must succeed with
 * altered or malformed input that must be refused by a false, empty or error result. Keys and
 * random bytes are made fresh in each run, so the checks rely on properties and not on fixed
 * output, except for the Base32 table. The key store test works in a temporary directory, which it
 * removes at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "auth/encoding.h"
#include "auth/key_store.h"
#include "auth/password_policy.h"
#include "auth/secrets.h"

namespace tavrimo::auth {
namespace {

TEST(AuthPasswordHash, VerifiesOnlyTheSamePasswordAndSaltsEachHash) {
  // The minimal cost keeps the test quick, since Argon2 is slow by design.
  auto first = HashPassword("Correct-Horse-9", PasswordHashCost::Minimal());
  auto second = HashPassword("Correct-Horse-9", PasswordHashCost::Minimal());
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(first->starts_with("$argon2id$"));
  EXPECT_NE(*first, *second);  // random salt
  EXPECT_TRUE(VerifyPassword(*first, "Correct-Horse-9"));
  EXPECT_FALSE(VerifyPassword(*first, "correct-horse-9"));
  EXPECT_FALSE(VerifyPassword(*first, ""));
  // A stored value that is not a hash counts as a mismatch and does not raise an error.
  EXPECT_FALSE(VerifyPassword("not a hash", "Correct-Horse-9"));
}

TEST(AuthPasswordPolicy, StatesTheRuleWhenRefusing) {
  struct Case {
    const char* password;
    bool accepted;
  };
  // The first two cases sit on the lower limit: "Abcdefghi1" has 10 characters and passes,
  // "Abcdefgh1" has 9 and fails. The next three are long enough but lack an upper-case letter, a
  // lower-case letter and a digit in turn.
  for (const Case& c :
       {Case{"Abcdefghi1", true}, Case{"Abcdefgh1", false}, Case{"abcdefghij1", false},
        Case{"ABCDEFGHIJ1", false}, Case{"Abcdefghijk", false}, Case{"", false}}) {
    auto refusal = CheckPasswordPolicy(c.password);
    EXPECT_EQ(!refusal.has_value(), c.accepted) << c.password;
    if (refusal) {
      EXPECT_NE(refusal->find("10 to 256 characters"), std::string::npos);
    }
  }
  // 302 characters with every required kind present, so only the upper limit of 256 can refuse it.
  EXPECT_TRUE(CheckPasswordPolicy(std::string(300, 'a') + "A1").has_value());
  // Generated passwords are random, so several are tried to catch a generator that meets the
  // policy only some of the time.
  for (int i = 0; i < 20; ++i) {
    EXPECT_FALSE(CheckPasswordPolicy(GenerateTemporaryPassword()).has_value());
  }
}

TEST(AuthSecretBox, RoundTripsAndRejectsTamperingAndOtherKeys) {
  auto box = SecretBox::FromKey(RandomBytes(SecretBox::kKeySize));
  auto other = SecretBox::FromKey(RandomBytes(SecretBox::kKeySize));
  ASSERT_TRUE(box.ok());
  ASSERT_TRUE(other.ok());
  const std::string sealed = box->Seal("seed bytes");
  EXPECT_EQ(sealed.find("seed bytes"), std::string::npos);
  auto opened = box->Open(sealed);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(*opened, "seed bytes");
  std::string tampered = sealed;
  // One flipped bit in the last byte must make opening fail, not return altered text.
  tampered.back() = static_cast<char>(tampered.back() ^ 1);
  EXPECT_FALSE(box->Open(tampered).ok());
  EXPECT_FALSE(other->Open(sealed).ok());
  EXPECT_FALSE(box->Open("short").ok());
  EXPECT_FALSE(SecretBox::FromKey("too short").ok());
}

TEST(AuthEncoding, Base32MatchesRfc4648AndBase64UrlRoundTrips) {
  struct Case {
    const char* raw;
    const char* base32;
  };
  for (const Case& c :
       {Case{"", ""}, Case{"f", "MY"}, Case{"fo", "MZXQ"}, Case{"foo", "MZXW6"},
        Case{"foob", "MZXW6YQ"}, Case{"fooba", "MZXW6YTB"}, Case{"foobar", "MZXW6YTBOI"}}) {
    EXPECT_EQ(Base32Encode(c.raw), c.base32);
    // The fallback "?" matches no expected value, so a failed decode cannot pass for the empty
    // first case.
    EXPECT_EQ(Base32Decode(c.base32).value_or("?"), c.raw);
  }
  // Decoding accepts lower case and padding, although encoding produces neither.
  EXPECT_EQ(Base32Decode("mzxw6ytboi======").value_or("?"), "foobar");
  // The digit 1 is not in the Base32 alphabet.
  EXPECT_FALSE(Base32Decode("MZ1").has_value());
  const std::string bytes = RandomBytes(33);
  EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(bytes)).value_or(""), bytes);
  // Plus and slash belong to the ordinary Base64 alphabet, and the URL form here also refuses
  // padding.
  EXPECT_FALSE(Base64UrlDecode("ab+/").has_value());
  EXPECT_FALSE(Base64UrlDecode("abc=").has_value());
}

TEST(AuthKeyStore, CreatesOwnerOnlyKeysOnceAndReadsThemBack) {
  const auto dir = std::filesystem::temp_directory_path() / ("tavrimo-keys-" + RandomToken(6));
  auto first = LoadOrCreatePoolKeys(dir);
  ASSERT_TRUE(first.ok()) << first.error().message;
  // The second call must load what the first one wrote. New keys would make issued tokens and
  // sealed seeds unusable.
  auto second = LoadOrCreatePoolKeys(dir);
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(first->signing_key.kid(), second->signing_key.kid());
  EXPECT_EQ(first->seed_key, second->seed_key);
  for (const auto& entry : std::filesystem::directory_iterator(dir / "keys")) {
    struct stat info {};
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    // The mask leaves only the permission bits, which must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
  }
  // A damaged key file is an error, never silently replaced.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "keys")) {
    if (entry.path().extension() == ".pem") std::filesystem::resize_file(entry.path(), 10);
  }
  EXPECT_FALSE(LoadOrCreatePoolKeys(dir).ok());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavrimo::auth
