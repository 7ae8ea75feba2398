// The shared helpers: base64url with its one padding rule, percent-decoding, UUIDs and
// constant-time comparison.

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/ascii.h"
#include "core/constant_time.h"
#include "core/encoding.h"
#include "core/sha256.h"
#include "core/url_decode.h"
#include "core/uuid.h"

namespace tavrimo {
namespace {

// Runs each pair both ways, covering inputs that end one, two and no bytes into a group of three.
// The bytes fb ff bf split into the values 62, 63, 62, 63, so they reach both characters in which
// this alphabet differs from standard base64. The two zero bytes need the explicit length, since a
// NUL would end the literal early.
TEST(Base64UrlTest, EncodesWithoutPaddingInTheUrlAlphabet) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {"\xfb\xff\xbf", "-_-_"},
      {std::string("\0\0", 2), "AAA"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64UrlEncode(bytes), text);
    EXPECT_EQ(Base64UrlDecode(text), bytes) << text;
  }
}

// Each refused text breaks one of the decoder's rules: a character outside the alphabet, a length
// that is 1 more than a multiple of 4, or unused bits that are set.
TEST(Base64UrlTest, DecodesOnlyTheOneUnpaddedSpelling) {
  const std::vector<const char*> refused = {
      "Zg==",  // padded: never written here, and no client sends it
      "Zm8=",     "Zg=",   "Zm9v====",
      "Zg==Zg==",  // padding in the middle
      "=",
      "Z",  // a lone trailing character
      "Zm9vY",
      "Zh",    // unused bits set: not the spelling of any byte string
      "Zm9+",  // standard-alphabet characters
      "Zm9/",     "Zm 9v", "Zm9v\n",
  };
  for (const char* text : refused) EXPECT_EQ(Base64UrlDecode(text), std::nullopt) << text;
  // An accepted text of 7 characters, so a decoder that refused everything would fail here.
  EXPECT_EQ(Base64UrlDecode("Zm9vYmE"), "fooba");
}

// Covers both meanings of '+', an escaped '+' that must survive kIsSpace, and a decoded NUL that
// must stay in the output. The refused texts cut an escape short or put a non-digit in it; in
// "%%41" the second '%' stands where the first one's digit should be.
TEST(PercentDecodeTest, DecodesEscapesAndRefusesBrokenOnes) {
  struct Case {
    const char* text;
    PlusSign plus;
    std::optional<std::string> decoded;
  };
  const std::vector<Case> cases = {
      {"a%20b", PlusSign::kKept, "a b"},
      {"%41%62%2f", PlusSign::kKept, "Ab/"},
      {"%e2%82%AC", PlusSign::kKept, "\xe2\x82\xac"},
      {"a+b", PlusSign::kKept, "a+b"},
      {"a+b", PlusSign::kIsSpace, "a b"},
      {"a%2Bb", PlusSign::kIsSpace, "a+b"},
      {"%00", PlusSign::kKept, std::string("\0", 1)},
      {"100%", PlusSign::kKept, std::nullopt},
      {"%4", PlusSign::kKept, std::nullopt},
      {"%g1", PlusSign::kKept, std::nullopt},
      {"%%41", PlusSign::kKept, std::nullopt},
      {"ok%2", PlusSign::kIsSpace, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentDecode(c.text, c.plus), c.decoded) << c.text;
}

// The pattern pins the version digit to 4 and the variant digit to 8, 9, a or b, and regex_match
// demands that the whole text fits. Inserting into the set fails on a repeat, which is how a
// duplicate would show up.
TEST(UuidTest, VersionFourTextAndNeverRepeated) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string id = NewUuid();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

// The pair with an embedded NUL differs only after it, so a comparison that stopped at the NUL
// would wrongly report equality.
TEST(ConstantTimeEqualsTest, EqualOnlyForTheSameBytes) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"secret", "secret", true},  {"", "", true},
      {"secret", "secreT", false}, {"secret", "secre", false},
      {"secret", "", false},       {std::string("a\0b", 3), std::string("a\0c", 3), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConstantTimeEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace tavrimo

// The last case guards the range limits: folding adds 0x20, so a range one too wide would turn '@'
// into '`' or '[' into '{'.
TEST(AsciiLowerTest, FoldsOnlyAsciiLettersAndKeepsEveryOtherByte) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Content-Type", "content-type"},
      {"MAIL.Example.ORG", "mail.example.org"},
      {"", ""},
      {"Ünïcödé ÀB", "Ünïcödé Àb"},  // multi-byte sequences pass through untouched
      {std::string("A\0Z", 3), std::string("a\0z", 3)},
      {"@[`{", "@[`{"},  // the neighbours of A–Z and a–z
  };
  for (const auto& c : cases) EXPECT_EQ(tavrimo::AsciiLower(c.in), c.out) << c.in;
}

// The longest input has 56 bytes, which with SHA-256's padding no longer fits one 64-byte block,
// so a second block is processed too. Both the hex form and the raw digest are checked.
TEST(Sha256Test, MatchesThePublishedVectors) {
  struct Case {
    std::string in;
    const char* hex;
  };
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tavrimo::Sha256Hex(c.in), c.hex) << c.in;
    // The temporary digest lives until the full expression ends, so the view is still valid while
    // HexEncode reads it.
    EXPECT_EQ(tavrimo::HexEncode(std::string_view(
                  reinterpret_cast<const char*>(tavrimo::Sha256(c.in).data()), 32)),
              c.hex);
  }
}
