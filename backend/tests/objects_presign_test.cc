/*
 * Runs object URLs through a full round trip: a Presigner turns an ObjectGrant into a URL, the
 * test strips the origin, and Verify gets the remaining path and query with an HTTP method and
 * returns a grant or an error. Time comes from a clock held by the fixture, so tests reach an
 * expiry by assignment instead of waiting. Refusals are told apart by code: a signature that does
 * not match is kUnauthorized, a lapsed URL is kForbidden and a malformed path is kInvalidArgument.
 * Key validation and checksum encoding are then tested on their own, without a signer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/encoding.h"
#include "objects/object_key.h"
#include "objects/presign.h"
#include "objects/url_query.h"

namespace tavrimo::objects {
namespace {

constexpr std::int64_t kPresignNow = 1'700'000'000;
// Passed to the signer as its size limit. A PUT grant that sets no max_bytes comes back from
// Verify with this value.
constexpr std::uint64_t kLimit = 1000;

// The function from Fn reads now through the captured pointer on each call, so assigning to the
// field moves time for a signer already built. The clock must therefore stay at its address and
// outlive that signer.
struct FakeClock {
  std::int64_t now = kPresignNow;
  UnixClock Fn() {
    return [this] { return now; };
  }
};

/// The path and query of a signed URL, as the server sees it in the request target.
std::string Target(const std::string& url) { return url.substr(url.find("/objects/")); }

class PresignTest : public ::testing::Test {
 protected:
  // Must stay declared before signer_: members are initialised in declaration order, and the
  // initialiser of signer_ calls clock_.Fn().
  FakeClock clock_;
  // The base URL ends in a slash here, yet signed URLs are expected to have a single slash before
  // "objects".
  Presigner signer_{std::string(32, 'k'), "http://127.0.0.1:8787/", kLimit, clock_.Fn()};

  // Signs for tenant-a and leaves the other grant fields at their defaults. A refusal is recorded
  // as a non-fatal failure and yields an empty string.
  std::string Sign(ObjectMethod method, std::string key = "requests/r1/f1",
                   std::chrono::seconds lifetime = std::chrono::seconds(900)) {
    ObjectGrant grant;
    grant.method = method;
    grant.tenant_id = "tenant-a";
    grant.key = std::move(key);
    auto url = signer_.Sign(grant, lifetime);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(url.ok()) << url.error().message;
    return url.ok() ? *url : std::string();
  }
};

TEST_F(PresignTest, SignedUrlVerifiesForItsMethodTenantAndKey) {
  const auto url = Sign(ObjectMethod::kPut);
  EXPECT_TRUE(url.starts_with("http://127.0.0.1:8787/objects/tenant-a/requests/r1/f1?"));
  auto grant = signer_.Verify("PUT", Target(url));
  ASSERT_TRUE(grant.ok()) << grant.error().message;
  EXPECT_EQ(grant->tenant_id, "tenant-a");
  EXPECT_EQ(grant->key, "requests/r1/f1");
  EXPECT_EQ(grant->max_bytes, kLimit);
  // The grant carries an absolute time, not a lifetime: 1700000000 + 900 = 1700000900.
  EXPECT_EQ(grant->expires_at, kPresignNow + 900);

  const auto get = Sign(ObjectMethod::kGet);
  EXPECT_TRUE(signer_.Verify("GET", Target(get)).ok());
  // A URL signed for GET also serves HEAD, though it does not serve PUT.
  EXPECT_TRUE(signer_.Verify("HEAD", Target(get)).ok());
}

TEST_F(PresignTest, ExpiryIsEnforcedToTheSecond) {
  const auto url = Target(Sign(ObjectMethod::kGet, "f", std::chrono::seconds(60)));
  // The bound is inclusive. Signed at 1700000000 for 60 seconds, the URL still works at 1700000060
  // and is refused at 1700000061.
  clock_.now = kPresignNow + 60;
  EXPECT_TRUE(signer_.Verify("GET", url).ok());
  clock_.now = kPresignNow + 61;
  auto expired = signer_.Verify("GET", url);
  ASSERT_FALSE(expired.ok());
  EXPECT_EQ(expired.error().code, ErrorCode::kForbidden);
  EXPECT_EQ(expired.error().message, "Request has expired");
}

TEST_F(PresignTest, ForgedOrRepurposedUrlsAreRefused) {
  const auto put = Target(Sign(ObjectMethod::kPut, "requests/r1/f1"));
  const auto get = Target(Sign(ObjectMethod::kGet, "requests/r1/f1"));
  // Shares the clock, limit and origin with signer_, so the key alone accounts for the refusal.
  Presigner other_key{std::string(32, 'x'), "http://127.0.0.1:8787", kLimit, clock_.Fn()};

  // Replaces the first match only. A pattern that is not found fails the test, since an unchanged
  // URL would still verify and hide the real cause.
  auto replace = [](std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // "X-Tav-Signature=" is 16 characters long, so this is the index of the first character of the
  // signature value.
  const auto signature_at = put.find("X-Tav-Signature=") + 16;
  std::string flipped = put;
  // Picks a digit that differs from the present one, so the signature is sure to change.
  flipped[signature_at] = flipped[signature_at] == '0' ? '1' : '0';

  struct Case {
    const char* name;
    const Presigner* signer;
    std::string method;
    std::string target;
  };
  // Each row alters one thing about an otherwise valid request. The expiry row turns 1700000900
  // into 1700009000. The added checksum is refused although it would only narrow the grant, and
  // the repeated signature is refused although the genuine one comes first.
  const Case cases[] = {
      {"tampered signature", &signer_, "PUT", flipped},
      {"signed under another key", &other_key, "PUT", put},
      {"GET url used for PUT", &signer_, "PUT", get},
      {"PUT url used for GET", &signer_, "GET", put},
      {"other object", &signer_, "PUT", replace(put, "/f1?", "/f2?")},
      {"other tenant", &signer_, "PUT", replace(put, "tenant-a", "tenant-b")},
      {"expiry pushed out", &signer_, "PUT",
       replace(put, std::to_string(kPresignNow + 900), std::to_string(kPresignNow + 9000))},
      {"size limit raised", &signer_, "PUT", replace(put, "Max-Bytes=1000", "Max-Bytes=9000")},
      {"checksum condition added", &signer_, "PUT",
       put + "&X-Tav-Checksum=" + PercentEncode(ChecksumHeaderValue(Sha256("x")))},
      {"signature missing", &signer_, "PUT", put.substr(0, put.find("&X-Tav-Signature"))},
      {"signature repeated", &signer_, "PUT", put + "&X-Tav-Signature=00"},
  };
  for (const auto& c : cases) {
    auto result = c.signer->Verify(c.method, c.target);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().code, ErrorCode::kUnauthorized) << c.name;
  }
}

TEST_F(PresignTest, PathsOutsideTheTenantAreRefusedBeforeAnyFileIsNamed) {
  // The expiry lies after the fixture's clock and the signature is a dummy. Getting
  // kInvalidArgument instead of kUnauthorized shows that the path is judged before the signature.
  const std::string suffix = "?X-Tav-Expires=1800000000&X-Tav-Signature=00";
  for (const std::string path :
       {"/objects/tenant-a/../tenant-b/f", "/objects/tenant-a/a/../../x", "/objects/../etc/passwd",
        "/objects/tenant-a//etc/passwd", "/objects/tenant-a/%2e%2e/x", "/objects/tenant-a/.hidden",
        "/objects/tenant-a", "/objects/ten ant/x", "/other/tenant-a/f"}) {
    auto result = signer_.Verify("GET", path + suffix);
    ASSERT_FALSE(result.ok()) << path;
    EXPECT_EQ(result.error().code, ErrorCode::kInvalidArgument) << path;
  }
  ObjectGrant grant;
  grant.tenant_id = "tenant-a";
  grant.key = "../tenant-b/f";
  // The signer applies the path rules as well, so no URL is issued for such a key.
  EXPECT_FALSE(signer_.Sign(grant, std::chrono::seconds(60)).ok());
}

TEST_F(PresignTest, SignRefusesBadLifetimesAndBadConditions) {
  ObjectGrant grant;
  grant.method = ObjectMethod::kPut;
  grant.tenant_id = "tenant-a";
  grant.key = "f";
  EXPECT_FALSE(signer_.Sign(grant, std::chrono::seconds(0)).ok());
  EXPECT_FALSE(signer_.Sign(grant, kMaxPresignLifetime + std::chrono::seconds(1)).ok());
  grant.checksum_sha256 = "not-base64";
  EXPECT_FALSE(signer_.Sign(grant, std::chrono::seconds(60)).ok());
  // Cleared so that the next refusal can come only from the content type.
  grant.checksum_sha256.clear();
  // A line break inside a header value would start a second header wherever the value is written
  // out.
  grant.content_type = "text/plain\r\nX-Evil: 1";
  EXPECT_FALSE(signer_.Sign(grant, std::chrono::seconds(60)).ok());
}

TEST_F(PresignTest, PutConditionsAndGetHeadersRoundTrip) {
  ObjectGrant put;
  put.method = ObjectMethod::kPut;
  put.tenant_id = "tenant-a";
  put.key = "f.pdf";
  // Below the signer's limit of 1000; the grant's own value is the one that must come back.
  put.max_bytes = 10;
  put.checksum_sha256 = ChecksumHeaderValue(Sha256("hello"));
  put.content_type = "application/pdf";
  auto put_url = signer_.Sign(put, std::chrono::seconds(60));
  ASSERT_TRUE(put_url.ok());
  auto put_grant = signer_.Verify("PUT", Target(*put_url));
  ASSERT_TRUE(put_grant.ok()) << put_grant.error().message;
  EXPECT_EQ(put_grant->max_bytes, 10u);
  EXPECT_EQ(put_grant->checksum_sha256, put.checksum_sha256);
  EXPECT_EQ(put_grant->content_type, "application/pdf");

  ObjectGrant get;
  get.tenant_id = "tenant-a";
  get.key = "f.pdf";
  get.response_content_type = "application/pdf";
  // The space, quotes, semicolon and equals sign must be escaped in the query and restored
  // exactly.
  get.response_content_disposition = "attachment; filename=\"Letter 1.pdf\"";
  auto get_url = signer_.Sign(get, std::chrono::seconds(60));
  ASSERT_TRUE(get_url.ok());
  auto get_grant = signer_.Verify("GET", Target(*get_url));
  ASSERT_TRUE(get_grant.ok()) << get_grant.error().message;
  EXPECT_EQ(get_grant->response_content_disposition, get.response_content_disposition);
}

TEST(ObjectKeyTest, AcceptsOrdinaryKeysOnly) {
  for (const char* key : {"f", "requests/r-1/file_2.pdf", "a.b.c", "x/y/z"}) {
    EXPECT_TRUE(ValidateObjectKey(key).ok()) << key;
  }
  const std::string too_long(kMaxKeyLength + 1, 'a');
  for (const std::string& key :
       std::vector<std::string>{"", "/abs", "a/", "a//b", "..", "a/../b", "./a", "a/.b", "a\\b",
                                "a b", "a%2fb", "ä", too_long}) {
    EXPECT_FALSE(ValidateObjectKey(key).ok()) << key;
  }
  // Tenant ids are stricter than keys: a dot is refused here, while the key "a.b.c" is accepted.
  EXPECT_FALSE(ValidateTenantId("a.b").ok());
  EXPECT_FALSE(ValidateTenantId("").ok());
  EXPECT_TRUE(ValidateTenantId("3f0c-AB_9").ok());
}

TEST(ObjectChecksumTest, HeaderFormIsBase64OfTheRawDigest) {
  // SHA-256 of "hello", a published test value.
  const std::string hex = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
  EXPECT_EQ(HexEncode(Sha256("hello")), hex);
  const auto header = ChecksumHeaderValue(Sha256("hello"));
  // A 32-byte digest encodes to 44 characters, the last being one padding sign.
  EXPECT_EQ(header, "LPJNul+wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ=");
  EXPECT_EQ(ChecksumFromHex(hex), header);
  ASSERT_TRUE(ParseChecksumHeader(header).has_value());
  EXPECT_EQ(*ParseChecksumHeader(header), Sha256("hello"));

  // In turn: empty, the hex form, padding cut off, padding added, 44 characters that decode to
  // only 31 bytes, a character from the URL-safe alphabet, and valid base64 of five bytes.
  for (const std::string& bad : std::vector<std::string>{
           "", hex, header.substr(0, 43), header + "=",
           "LPJNul+wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmC==",
           "LPJNul-wow4m6DsqxbninhsWHlwfp0JecwQzYpOLmCQ=", Base64Encode("short")}) {
    EXPECT_FALSE(ParseChecksumHeader(bad).has_value()) << bad;
  }
  // One digit short at 63; the next line has the right length but letters that are not hex.
  EXPECT_FALSE(ChecksumFromHex(hex.substr(1)).has_value());
  EXPECT_FALSE(ChecksumFromHex(std::string(64, 'g')).has_value());
}

}  // namespace
}  // namespace tavrimo::objects
