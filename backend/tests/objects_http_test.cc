/*
 * Drives the object upload and download handler with requests built in memory, against a store in
 * a temporary directory. A test describes what a URL may do in a grant, Url signs it, and Call
 * passes the resulting target to the handler. Outcomes are then checked in the response, in the
 * store, and in stored_, which the handler's callback fills. The signer reads its time from now_,
 * so a test can expire a URL that is already signed. The handler is made last, since it takes the
 * store and the signer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "objects/encoding.h"
#include "objects/object_http.h"

namespace tavrimo::objects {
namespace {

namespace fs = std::filesystem;
namespace bh = http::beast_http;

constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::string_view kBadDigestMessage =
    "The SHA256 you specified did not match the calculated checksum.";

class ObjectHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string.
    // Each test gets its own directory, and TearDown removes it.
    std::string pattern = (fs::temp_directory_path() / "tavrimo-objhttp-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    store_ = std::make_shared<ObjectStore>(dir_);
    // The lambda reads now_ at every call, not once at construction. The limit of 64 bytes is
    // small so that a test can cross it with a short body.
    presigner_ =
        std::make_shared<const Presigner>(std::string(32, 's'), "http://127.0.0.1:8787",
                                          /*default_max_bytes=*/64, [this] { return now_; });
    ObjectHttpOptions options;
    // Stays empty until an upload is stored, so an empty stored_ shows that the callback never
    // ran.
    options.on_stored = [this](const ObjectInfo& info) { stored_ = info; };
    handler_ = MakeObjectHandler(store_, presigner_, std::move(options));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Overwrites the grant's method, tenant and key, and keeps its other conditions, such as a
  // checksum or size limit. The URL is valid for 300 seconds from now_.
  std::string Url(ObjectMethod method, const std::string& key, ObjectGrant grant = {}) {
    grant.method = method;
    grant.tenant_id = "t1";
    grant.key = key;
    auto url = presigner_->Sign(grant, std::chrono::seconds(300));
    EXPECT_TRUE(url.ok());
    // Drops the scheme and host, because the handler expects a request target such as
    // /objects/t1/....
    return url->substr(url->find("/objects/"));
  }

  http::Response Call(bh::verb method, const std::string& target, std::string body = {},
                      std::vector<std::pair<std::string, std::string>> headers = {}) {
    http::Request request{method, target, 11};
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = std::move(body);
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    request.prepare_payload();
    return handler_(request, http::RequestContext{});
  }

  // No checksum means no header at all, while an empty string sends the header with an empty
  // value; the "empty" case below depends on that difference. The content type is fixed at
  // text/plain.
  http::Response Put(const std::string& key, std::string body, std::optional<std::string> checksum,
                     ObjectGrant grant = {}) {
    std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "text/plain"}};
    if (checksum) headers.emplace_back("x-amz-checksum-sha256", *checksum);
    return Call(bh::verb::put, Url(ObjectMethod::kPut, key, grant), std::move(body), headers);
  }

  fs::path dir_;
  std::int64_t now_ = kNow;
  std::shared_ptr<ObjectStore> store_;
  std::shared_ptr<const Presigner> presigner_;
  http::Handler handler_;
  std::optional<ObjectInfo> stored_;
};

TEST_F(ObjectHttpTest, PutWithMatchingChecksumStoresAndAnswersETag) {
  auto response = Put("f.txt", "hello", ChecksumHeaderValue(Sha256("hello")));
  ASSERT_EQ(response.result(), bh::status::ok) << response.body();
  // The same digest appears in two forms: base64 in the request header, hex in the ETag and the
  // content hash.
  const std::string hex = HexEncode(Sha256("hello"));
  EXPECT_EQ(response[bh::field::etag], "\"" + hex + "\"");
  ASSERT_TRUE(stored_.has_value());
  EXPECT_EQ(stored_->content_hash, hex);
  EXPECT_EQ(stored_->size, 5u);
  EXPECT_EQ(stored_->tenant_id, "t1");
  EXPECT_EQ(stored_->key, "f.txt");

  auto get = Call(bh::verb::get, Url(ObjectMethod::kGet, "f.txt"));
  ASSERT_EQ(get.result(), bh::status::ok);
  EXPECT_EQ(get.body(), "hello");
  EXPECT_EQ(get[bh::field::content_type], "text/plain");
  EXPECT_EQ(get[bh::field::etag], "\"" + hex + "\"");

  // A URL signed for GET also serves HEAD, which reports the length of 5 without sending the
  // bytes.
  auto head = Call(bh::verb::head, Url(ObjectMethod::kGet, "f.txt"));
  ASSERT_EQ(head.result(), bh::status::ok);
  EXPECT_TRUE(head.body().empty());
  EXPECT_EQ(head[bh::field::content_length], "5");
}

TEST_F(ObjectHttpTest, ChecksumProblemsStoreNothing) {
  struct Case {
    const char* name;
    std::string header;
    bh::status status;
    std::string code;
  };
  // A well-formed digest of other bytes is BadDigest; a value that is no SHA-256 digest in base64
  // is InvalidRequest. The truncated one is still valid base64, but its 40 characters decode to 30
  // bytes instead of 32.
  const Case cases[] = {
      {"digest of other bytes", ChecksumHeaderValue(Sha256("other")), bh::status::bad_request,
       "<Code>BadDigest</Code><Message>" + std::string(kBadDigestMessage) + "</Message>"},
      {"hex instead of base64", HexEncode(Sha256("hello")), bh::status::bad_request,
       "<Code>InvalidRequest</Code>"},
      {"truncated", ChecksumHeaderValue(Sha256("hello")).substr(0, 40), bh::status::bad_request,
       "<Code>InvalidRequest</Code>"},
      {"empty", "", bh::status::bad_request, "<Code>InvalidRequest</Code>"},
  };
  for (const auto& c : cases) {
    auto response = Put("f.txt", "hello", c.header);
    EXPECT_EQ(response.result(), c.status) << c.name;
    EXPECT_NE(response.body().find(c.code), std::string::npos) << c.name << ": " << response.body();
    EXPECT_EQ(response[bh::field::content_type], "application/xml") << c.name;
  }
  EXPECT_FALSE(stored_.has_value());
  // Checked after all four refusals, so not one of them left an object under the key.
  EXPECT_EQ(store_->Stat("t1", "f.txt").error().code, ErrorCode::kNotFound);
}

TEST_F(ObjectHttpTest, ABadDigestNeverReplacesTheStoredObject) {
  ASSERT_EQ(Put("f.txt", "v1", std::nullopt).result(), bh::status::ok);
  // The digest fits the object already stored but not the bytes being sent, so it must be checked
  // against the incoming body.
  auto response = Put("f.txt", "v2", ChecksumHeaderValue(Sha256("v1")));
  EXPECT_EQ(response.result(), bh::status::bad_request);
  EXPECT_EQ(store_->Read("t1", "f.txt")->bytes, "v1");
}

TEST_F(ObjectHttpTest, SignedConditionsAndLimitsAreEnforced) {
  ObjectGrant with_checksum;
  with_checksum.checksum_sha256 = ChecksumHeaderValue(Sha256("hello"));
  // The URL was issued for one checksum; a self-consistent upload of other bytes is refused.
  auto other = Put("a", "howdy", ChecksumHeaderValue(Sha256("howdy")), with_checksum);
  EXPECT_EQ(other.result(), bh::status::forbidden);
  // Leaving the header out does not get round the signed condition.
  EXPECT_EQ(Put("a", "hello", std::nullopt, with_checksum).result(), bh::status::forbidden);
  // The same grant accepts the right upload, which shows that the two refusals came from the
  // checksum.
  EXPECT_EQ(Put("a", "hello", with_checksum.checksum_sha256, with_checksum).result(),
            bh::status::ok);

  ObjectGrant pdf_only;
  pdf_only.content_type = "application/pdf";
  // Put sends text/plain, which is not the type the URL was signed for.
  EXPECT_EQ(Put("b", "x", std::nullopt, pdf_only).result(), bh::status::forbidden);

  ObjectGrant small;
  // "hello" has 5 bytes, one more than this URL allows, though far below the store-wide 64.
  small.max_bytes = 4;
  auto too_big = Put("c", "hello", std::nullopt, small);
  EXPECT_EQ(too_big.result(), bh::status::bad_request);
  EXPECT_NE(too_big.body().find("EntityTooLarge"), std::string::npos);
  // The store-wide limit (64 bytes here) caps URLs that ask for more.
  EXPECT_EQ(Put("d", std::string(65, 'x'), std::nullopt).result(), bh::status::bad_request);
  // Exactly 64 bytes is still accepted; the limit is inclusive.
  EXPECT_EQ(Put("d", std::string(64, 'x'), std::nullopt).result(), bh::status::ok);
}

TEST_F(ObjectHttpTest, UrlErrorsAnswerS3Codes) {
  // Signing does not look at the store, so a key with no object gets a valid URL.
  const auto get = Url(ObjectMethod::kGet, "missing");
  auto missing = Call(bh::verb::get, get);
  EXPECT_EQ(missing.result(), bh::status::not_found);
  EXPECT_NE(missing.body().find("<Code>NoSuchKey</Code>"), std::string::npos);

  // The method is part of what is signed, so a GET URL used for PUT fails on its signature.
  auto wrong_method = Call(bh::verb::put, get, "x");
  EXPECT_EQ(wrong_method.result(), bh::status::forbidden);
  EXPECT_NE(wrong_method.body().find("SignatureDoesNotMatch"), std::string::npos);

  // The URL was signed at kNow for 300 seconds, so this is one second past its end.
  now_ = kNow + 301;
  auto expired = Call(bh::verb::get, get);
  EXPECT_EQ(expired.result(), bh::status::forbidden);
  EXPECT_NE(expired.body().find("<Code>AccessDenied</Code><Message>Request has expired"),
            std::string::npos);

  auto unsigned_get = Call(bh::verb::get, "/objects/t1/missing");
  EXPECT_EQ(unsigned_get.result(), bh::status::forbidden);
  // The URL has expired by now, yet the answer is 405: the method is refused before the expiry
  // counts.
  EXPECT_EQ(Call(bh::verb::delete_, get).result(), bh::status::method_not_allowed);
  // This URL is expired and wrongly signed too, but the dots in the path are refused first, with
  // 400 instead of 403.
  EXPECT_EQ(Call(bh::verb::get, "/objects/t1/../t2/f?X-Tav-Expires=1&X-Tav-Signature=0").result(),
            bh::status::bad_request);
}

TEST_F(ObjectHttpTest, PreflightAllowsTheInterfaceOriginsAndUploadHeaders) {
  for (const char* origin :
       {"tavrimo://localhost", "http://localhost:5173", "http://127.0.0.1:18231"}) {
    // A browser sends a preflight without the signed query, so it has to be answered from the
    // origin, method and headers alone.
    auto response =
        Call(bh::verb::options, "/objects/t1/f", {},
             {{"Origin", origin},
              {"Access-Control-Request-Method", "PUT"},
              {"Access-Control-Request-Headers", "content-type,x-amz-checksum-sha256"}});
    EXPECT_EQ(response.result(), bh::status::ok) << origin;
    // The caller's own origin is echoed, not a wildcard.
    EXPECT_EQ(response[bh::field::access_control_allow_origin], origin);
    EXPECT_NE(response[bh::field::access_control_allow_methods].find("PUT"), std::string::npos);
    EXPECT_EQ(response[bh::field::access_control_allow_headers],
              "content-type,x-amz-checksum-sha256");
  }
  // Each entry fails for one reason: a foreign origin, a port that is not a number, a method not
  // offered, a header not on the list, and no origin at all.
  const std::vector<std::vector<std::pair<std::string, std::string>>> refused = {
      {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "PUT"}},
      {{"Origin", "http://127.0.0.1:80x"}, {"Access-Control-Request-Method", "PUT"}},
      {{"Origin", "tavrimo://localhost"}, {"Access-Control-Request-Method", "DELETE"}},
      {{"Origin", "tavrimo://localhost"},
       {"Access-Control-Request-Method", "PUT"},
       {"Access-Control-Request-Headers", "x-secret"}},
      {{"Access-Control-Request-Method", "PUT"}},
  };
  for (const auto& headers : refused) {
    auto response = Call(bh::verb::options, "/objects/t1/f", {}, headers);
    EXPECT_EQ(response.result(), bh::status::forbidden);
    EXPECT_EQ(response.count(bh::field::access_control_allow_methods), 0u);
  }
}

TEST_F(ObjectHttpTest, ErrorAnswersStayReadableFromAllowedOrigins) {
  const auto target = Url(ObjectMethod::kPut, "f");
  // The digest does not match the body, so the upload fails. The answer still needs the origin
  // header, or a browser would hide the error from the page.
  auto response = Call(bh::verb::put, target, "hello",
                       {{"Origin", "tavrimo://localhost"},
                        {"x-amz-checksum-sha256", ChecksumHeaderValue(Sha256("x"))}});
  EXPECT_EQ(response.result(), bh::status::bad_request);
  EXPECT_EQ(response[bh::field::access_control_allow_origin], "tavrimo://localhost");
  // The URL is still valid, so only the origin differs. The test checks the missing header and not
  // the status.
  auto foreign = Call(bh::verb::put, target, "hello", {{"Origin", "https://evil.example"}});
  EXPECT_EQ(foreign.count(bh::field::access_control_allow_origin), 0u);
}

}  // namespace
}  // namespace tavrimo::objects
