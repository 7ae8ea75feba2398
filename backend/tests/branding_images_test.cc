// Branding images end to end inside the server: the upload request's checks and who may make
// it, the key the server chooses, the upload address bound to the declared type and size, and
// the public read-only address that serves only checked branding images.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "app/data_service.h"
#include "app/service_adapters.h"
#include "branding/branding_assets.h"
#include "branding/image_check.h"
#include "branding/public_image_http.h"
#include "data_fixture.h"
#include "objects/object_http.h"
#include "store/store.h"

namespace tavrimo::testing {
namespace {

namespace fs = std::filesystem;
namespace bh = http::beast_http;
using json = nlohmann::json;

// The presigner builds its addresses on this origin and Target() strips it again, so both must use
// the same string.
constexpr std::string_view kOrigin = "http://127.0.0.1:8787";
// The explicit length 8 covers the PNG signature. What follows is not a real PNG chunk, yet the
// image is served, so the PNG check does not decode the picture. The whole string is 8 + 17 = 25
// bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR-and-the-rest";
// Carries an XML declaration and a DOCTYPE naming an external DTD, as drawing programs write them.
// The SVG check has to accept this form.
const std::string kSvg =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" "
    "height=\"4\"/></svg>";
const std::string kUploadMutation =
    "mutation ($k: String!, $t: String!, $s: Int!) "
    "{ getBrandingUploadUrl(kind: $k, contentType: $t, size: $s) }";

// Runs the GraphQL service, the upload handler and the public image handler in one process, over
// one temporary object directory. A test asks the service for a grant, sends bytes to the grant's
// upload address and reads them back from its public address, with no network between.
class BrandingImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // and not a temporary.
    std::string pattern = (fs::temp_directory_path() / "tavrimo-branding-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    objects_ = std::make_shared<objects::ObjectStore>(dir_);
    // The service signs with this presigner and the object handler verifies with the same one.
    // With two different keys, the uploads in these tests would be refused.
    presigner_ = std::make_shared<const objects::Presigner>(
        std::string(32, 'b'), std::string(kOrigin), objects::kDefaultMaxObjectBytes);
    uploads_ = std::make_unique<app::PresignedUploads>(presigner_);
    // Empty options mean no upload check is installed, so here wrong bytes are caught when the
    // image is fetched. The test that needs a check at upload replaces both handlers.
    object_handler_ = objects::MakeObjectHandler(objects_, presigner_, {});
    image_handler_ = branding::MakePublicImageHandler(objects_);

    auto store = store::Store::OpenInMemory(graphql::EmbeddedSchema());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // store or service.
    ASSERT_TRUE(store.ok()) << store.error().message;
    store_ = std::move(store).value();
    service_ = std::make_unique<app::DataService>(*store_, *uploads_, desk_);
    // Two agencies exist so that tests can show that keys and addresses of one do not work for the
    // other.
    for (const char* tenant : {"tenant-a", "tenant-b"}) {
      auto created = store_->With([&](store::ModelStore& models) {
        return models.Create(*models.schema().FindModel("Tenant"), tenant,
                             {{"id", tenant}, {"name", tenant}});
      });
      ASSERT_TRUE(created.ok()) << created.error().message;
    }
    admin_a_ = Member("tenant-a", {"tenant-admin"});
    admin_b_ = Member("tenant-b", {"tenant-admin"});
  }
  void TearDown() override { fs::remove_all(dir_); }

  static ops::CallContext Member(const std::string& tenant, std::vector<std::string> roles) {
    ops::CallContext caller;
    caller.tenant_id = tenant;
    caller.user_id = "member-of-" + tenant;
    caller.roles = std::move(roles);
    return caller;
  }

  // Returns the raw GraphQL answer, errors included, so that refusals can be examined. Use Grant()
  // where the request has to succeed.
  json Ask(const ops::CallContext& caller, const std::string& kind, const std::string& type,
           std::int64_t size) {
    return service_->Execute(caller, {{"query", kUploadMutation},
                                      {"variables", {{"k", kind}, {"t", type}, {"s", size}}}});
  }

  // An empty string means no error. Tests compare it with "" for success, so an error without a
  // message would look like success here.
  static std::string FirstError(const json& answer) {
    if (!answer.contains("errors") || answer["errors"].empty()) return "";
    return answer["errors"][0].value("message", "");
  }

  /// The parsed answer of a request that must succeed.
  json Grant(const ops::CallContext& caller, const std::string& kind, const std::string& type,
             std::int64_t size) {
    const json answer = Ask(caller, kind, type, size);
    EXPECT_EQ(FirstError(answer), "") << answer.dump();
    // The field holds JSON as a string inside the JSON answer, so it is parsed a second time. A
    // null field gives an empty object, and the failed expectation above reports the reason.
    const json text = answer["data"]["getBrandingUploadUrl"];
    return text.is_string() ? json::parse(text.get<std::string>()) : json::object();
  }

  /// The path and query of an absolute address of this server.
  static std::string Target(const std::string& url) {
    EXPECT_TRUE(url.starts_with(kOrigin)) << url;
    return url.substr(kOrigin.size());
  }

  // Calls the handler directly with the target exactly as written. No client library gets to tidy
  // up dot segments or percent escapes first, which the path tests rely on.
  http::Response Call(const http::Handler& handler, bh::verb method, const std::string& target,
                      std::string body = {},
                      std::vector<std::pair<std::string, std::string>> headers = {}) {
    http::Request request{method, target, 11};
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = std::move(body);
    // Sets Content-Length from the body, so it must come after the body is assigned.
    request.prepare_payload();
    return handler(request, http::RequestContext{});
  }

  // Type and body come from the test and not from the grant, so a test can send something other
  // than what was declared.
  http::Response Upload(const json& grant, const std::string& type, std::string body) {
    return Call(object_handler_, bh::verb::put, Target(grant["url"]), std::move(body),
                {{"Content-Type", type}});
  }

  http::Response Fetch(const std::string& target, bh::verb method = bh::verb::get) {
    return Call(image_handler_, method, target);
  }

  // Members are destroyed in reverse order of declaration, so service_ goes before the store, desk
  // and uploads it was built from. Keep it declared after them.
  fs::path dir_;
  std::shared_ptr<objects::ObjectStore> objects_;
  std::shared_ptr<const objects::Presigner> presigner_;
  std::unique_ptr<app::PresignedUploads> uploads_;
  http::Handler object_handler_;
  http::Handler image_handler_;
  RecordingDeskSink desk_;
  std::unique_ptr<store::Store> store_;
  std::unique_ptr<app::DataService> service_;
  ops::CallContext admin_a_;
  ops::CallContext admin_b_;
};

TEST_F(BrandingImagesTest, UploadRequestsAreCheckedInTheScreensOrderWithItsWords) {
  // Spelled out in full because the texts are part of what is tested. A change in the wording has
  // to be made here too.
  const std::string type_message = "unsupported image type (PNG, JPEG, WebP, GIF, or SVG only)";
  struct Case {
    std::string kind;
    std::string type;
    std::int64_t size;
    std::string error;  // empty: accepted
  };
  // The limit is inclusive: 5 * 1024 * 1024 = 5,242,880 bytes pass and 5,242,881 are refused. Rows
  // with two faults at once fix the order kind, type, size: "favicon" with "image/bmp" and size 0
  // must report the kind. Type names are compared exactly, so upper case and a charset parameter
  // are refused.
  const std::vector<Case> cases = {
      {"letterhead-logo", "image/png", 1, ""},
      {"portal-logo", "image/svg+xml", 5'242'880, ""},
      {"portal-header", "image/webp", 2048, ""},
      {"favicon", "image/png", 10, "unknown branding asset kind"},
      {"", "image/png", 10, "unknown branding asset kind"},
      {"LETTERHEAD-LOGO", "image/png", 10, "unknown branding asset kind"},
      {"favicon", "image/bmp", 0, "unknown branding asset kind"},  // kind is checked first
      {"portal-logo", "image/bmp", 10, type_message},
      {"portal-logo", "IMAGE/PNG", 10, type_message},
      {"portal-logo", "image/png; charset=utf-8", 10, type_message},
      {"portal-logo", "text/html", 0, type_message},  // type before size
      {"portal-logo", "image/gif", 0, "file is empty"},
      {"portal-logo", "image/gif", -5, "file is empty"},
      {"portal-logo", "image/jpeg", 5'242'881, "image exceeds the 5 MiB limit"},
      {"portal-logo", "image/jpeg", 6 * 1024 * 1024, "image exceeds the 5 MiB limit"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstError(Ask(admin_a_, c.kind, c.type, c.size)), c.error)
        << c.kind << " " << c.type << " " << c.size;
  }
  // A size that is no whole number never reaches the operation as one.
  EXPECT_EQ(branding::CheckImageUpload("portal-logo", "image/png", std::nullopt).error().message,
            "missing or invalid file size");
  const json fractional = service_->Execute(
      admin_a_, {{"query", kUploadMutation},
                 {"variables", {{"k", "portal-logo"}, {"t", "image/png"}, {"s", 12.5}}}});
  // The variable is declared Int!, so 12.5 must fail, but which layer refuses it and in what words
  // is left open.
  EXPECT_NE(FirstError(fractional), "");
}

TEST_F(BrandingImagesTest, OnlyAnAgencysAdministratorMayAskForAnUploadAddress) {
  // The lists with two roles show that combining lesser roles does not add up to the
  // administrator's right.
  for (const auto& roles : std::vector<std::vector<std::string>>{
           {"rao"}, {"intake-clerk"}, {"reviewer", "dept-responder"}, {"supervisor", "auditor"}}) {
    const json answer = Ask(Member("tenant-a", roles), "portal-logo", "image/png", 10);
    // rfind with position 0 is a prefix test: it gives 0 if the message starts with the text and
    // npos otherwise.
    EXPECT_EQ(FirstError(answer).rfind("Not Authorized", 0), 0u) << answer.dump();
  }
  // An API key caller has no tenant, user or roles here. Some error is required, whatever its
  // wording.
  ops::CallContext public_client;
  public_client.api_key = true;
  EXPECT_NE(FirstError(Ask(public_client, "portal-logo", "image/png", 10)), "");
  EXPECT_TRUE(fs::is_empty(dir_));  // nothing was signed that could have stored anything
}

TEST_F(BrandingImagesTest, TheServerChoosesAFreshKeyUnderTheCallersAgency) {
  // The extension comes from the declared type and is not simply its second half: image/jpeg gives
  // jpg and image/svg+xml gives svg.
  const std::vector<std::pair<std::string, std::string>> types = {{"image/png", "png"},
                                                                  {"image/jpeg", "jpg"},
                                                                  {"image/webp", "webp"},
                                                                  {"image/gif", "gif"},
                                                                  {"image/svg+xml", "svg"}};
  std::set<std::string> keys;
  for (const auto& [type, ext] : types) {
    const json grant = Grant(admin_b_, "portal-header", type, 300);
    const std::string key = grant.value("key", "");
    // The file name has the shape of a version 4 UUID: the third group starts with 4 and the
    // fourth with 8, 9, a or b. The public path accepts lower-case hex only, so the generator must
    // not switch to capitals.
    EXPECT_TRUE(std::regex_match(
        key, std::regex("tenant-b/branding/portal-header/"
                        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\." +
                        ext)))
        << key;
    // The tenant and the word "branding" change places: key tenant-b/branding/portal-header/X.png
    // is published as /branding/tenant-b/portal-header/X.png.
    EXPECT_EQ(grant.value("publicUrl", ""),
              std::string(kOrigin) + "/branding/tenant-b/" +
                  key.substr(std::string("tenant-b/branding/").size()));
    // The question mark ends the path, so the key is present unaltered and the signed parameters
    // follow in the query.
    EXPECT_TRUE(grant.value("url", "").starts_with(std::string(kOrigin) + "/objects/" + key + "?"))
        << grant.dump();
    EXPECT_EQ(grant.value("contentType", ""), type);
    EXPECT_EQ(grant.value("size", 0), 300);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), types.size());
  // The keys collected above already differ by extension. Two identical requests are what show
  // that the name itself is fresh.
  EXPECT_NE(Grant(admin_b_, "portal-header", "image/png", 300)["key"],
            Grant(admin_b_, "portal-header", "image/png", 300)["key"]);
}

TEST_F(BrandingImagesTest, TheUploadAddressTakesOnlyTheDeclaredTypeAndSize) {
  // Declares exactly 25 bytes, the length of kPng, so that a single extra byte below is over the
  // limit.
  const json grant =
      Grant(admin_a_, "letterhead-logo", "image/png", static_cast<std::int64_t>(kPng.size()));
  const std::string target = Target(grant["publicUrl"]);
  EXPECT_EQ(Fetch(target).result(), bh::status::not_found);  // nothing uploaded yet

  // The declared type is bound by the signature, so a different or empty Content-Type is refused
  // as a bad signature (403), even though the bytes are a proper image.
  EXPECT_EQ(Upload(grant, "text/html", kPng).result(), bh::status::forbidden);
  EXPECT_EQ(Upload(grant, "image/svg+xml", kPng).result(), bh::status::forbidden);
  EXPECT_EQ(Upload(grant, "", kPng).result(), bh::status::forbidden);
  // 26 bytes against 25 declared. The signature holds but the body is too long, hence 400 with an
  // error code instead of 403.
  const auto too_big = Upload(grant, "image/png", kPng + "x");
  EXPECT_EQ(too_big.result(), bh::status::bad_request);
  EXPECT_NE(too_big.body().find("EntityTooLarge"), std::string::npos);
  // Still 404 after four refused uploads, so none of them left an object behind.
  EXPECT_EQ(Fetch(target).result(), bh::status::not_found);

  // The address cannot be moved to another agency's space: the signature covers tenant and key.
  std::string moved = Target(grant["url"]);
  // Replaces the first "tenant-a", which is the one in the path. Both names are 8 characters long,
  // so the rest of the address keeps its signature unchanged.
  moved.replace(moved.find("tenant-a"), 8, "tenant-b");
  EXPECT_EQ(
      Call(object_handler_, bh::verb::put, moved, kPng, {{"Content-Type", "image/png"}}).result(),
      bh::status::forbidden);

  // The same grant still works: refused attempts do not use it up.
  ASSERT_EQ(Upload(grant, "image/png", kPng).result(), bh::status::ok);
  const auto served = Fetch(target);
  ASSERT_EQ(served.result(), bh::status::ok) << served.body();
  EXPECT_EQ(served.body(), kPng);
  EXPECT_EQ(served[bh::field::content_type], "image/png");
}

TEST_F(BrandingImagesTest, ImagesAreServedPubliclyWithHeadersThatKeepThemInert) {
  const json grant =
      Grant(admin_a_, "portal-logo", "image/svg+xml", static_cast<std::int64_t>(kSvg.size()));
  ASSERT_EQ(Upload(grant, "image/svg+xml", kSvg).result(), bh::status::ok);
  const std::string target = Target(grant["publicUrl"]);

  const auto served = Fetch(target + "?v=2");  // a query changes nothing
  ASSERT_EQ(served.result(), bh::status::ok) << served.body();
  EXPECT_EQ(served.body(), kSvg);
  EXPECT_EQ(served[bh::field::content_type], "image/svg+xml");
  EXPECT_EQ(served["X-Content-Type-Options"], "nosniff");
  // An SVG opened directly is a document that could carry script. The policy blocks script and
  // outside loads, allows inline styles, which drawings often use, and sandboxes the page.
  EXPECT_EQ(served["Content-Security-Policy"],
            "default-src 'none'; style-src 'unsafe-inline'; sandbox");
  // Caching for 31,536,000 seconds (365 days) as immutable fits because a new upload gets a new
  // key, and so a new address.
  EXPECT_EQ(served[bh::field::cache_control], "public, max-age=31536000, immutable");
  EXPECT_EQ(served[bh::field::access_control_allow_origin], "*");

  const auto head = Fetch(target, bh::verb::head);
  EXPECT_EQ(head.result(), bh::status::ok);
  EXPECT_EQ(head.body(), "");
  // HEAD reports the length that GET would send while its own body stays empty.
  EXPECT_EQ(head[bh::field::content_length], std::to_string(kSvg.size()));

  // Sends back the ETag from the first GET, so an unchanged image costs a 304 without a body.
  const auto again = Call(image_handler_, bh::verb::get, target, {},
                          {{"If-None-Match", std::string(served[bh::field::etag])}});
  EXPECT_EQ(again.result(), bh::status::not_modified);
  EXPECT_EQ(again.body(), "");

  // Read-only: no method but GET and HEAD, and the stored image is untouched.
  for (auto method : {bh::verb::put, bh::verb::post, bh::verb::delete_}) {
    // Sends a real body with an HTML type, so that a handler which wrongly stored it would be
    // caught by the comparison after the loop.
    const auto refused =
        Call(image_handler_, method, target, "<html>", {{"Content-Type", "text/html"}});
    EXPECT_EQ(refused.result(), bh::status::method_not_allowed);
  }
  EXPECT_EQ(Fetch(target).body(), kSvg);
}

TEST_F(BrandingImagesTest, ThePublicPathReachesNothingButBrandingImages) {
  // A well-formed version 4 id, so that in the paths below it is the altered part, not the id,
  // that causes the refusal.
  const std::string id = "0b6f1c2e-5d4a-4c3b-9a8f-7e6d5c4b3a21";
  // Objects that exist and must stay private: a request's file, and a well-formed PNG stored
  // under a non-branding key of the same agency.
  ASSERT_TRUE(objects_->Put("tenant-a", "requests/r1/files/f1", kPng, "image/png").ok());
  ASSERT_TRUE(objects_->Put("tenant-a", "review-copies/" + id + ".png", kPng, "image/png").ok());
  ASSERT_TRUE(
      objects_->Put("tenant-a", "branding/portal-logo/" + id + ".png", kPng, "image/png").ok());
  // The control case: this exact address works. Without it, the 404 answers below could come from
  // a missing object or a broken handler.
  ASSERT_EQ(Fetch("/branding/tenant-a/portal-logo/" + id + ".png").result(), bh::status::ok);

  // Covers dot segments plain and percent-encoded, encoded slashes, folders that are not branding
  // kinds, extra or missing extensions, capitals, empty segments and a tenant name starting with a
  // dot.
  for (const std::string& path : std::vector<std::string>{
           "/branding/tenant-a/../requests/r1/files/f1",
           "/branding/tenant-a/portal-logo/../../requests/r1/files/f1",
           "/branding/tenant-a/portal-logo/%2e%2e%2f%2e%2e%2frequests/r1/files/f1",
           "/branding/tenant-a%2fportal-logo/" + id + ".png",
           "/branding/tenant-a/portal-logo%2f" + id + ".png",
           "/branding/tenant-a/review-copies/" + id + ".png",
           "/branding/tenant-a/requests/r1/files/f1",
           "/branding/tenant-a/portal-logo/" + id + ".png/x",
           "/branding/tenant-a/portal-logo/" + id + ".PNG",
           "/branding/tenant-a/portal-logo/" + id + ".png.html",
           "/branding/tenant-a/portal-logo/" + id,
           "/branding/tenant-a/portal-logo/" + std::string("0B6F1C2E") + id.substr(8) + ".png",
           "/branding/tenant-a/portal-logo/f1.png",
           "/branding/tenant-a//portal-logo/" + id + ".png",
           "/branding//portal-logo/" + id + ".png",
           "/branding/.tenant/portal-logo/" + id + ".png",
           "/branding/tenant-b/portal-logo/" + id + ".png",  // another agency has none
           "/branding/",
       }) {
    const auto answer = Fetch(path);
    // 404 even where the object exists, so the answer does not reveal that a private file is
    // there.
    EXPECT_EQ(answer.result(), bh::status::not_found) << path;
    // The private objects hold kPng, whose bytes include "PNG", so leaked content would show. An
    // error body echoing the .PNG path would fail here as well.
    EXPECT_EQ(answer.body().find("PNG"), std::string::npos) << path;
  }
}

TEST_F(BrandingImagesTest, StoredBytesThatAreNotTheDeclaredImageAreNotServed) {
  struct Case {
    std::string ext;
    std::string stored_type;
    std::string bytes;
    bool served;
  };
  // The stored type has to fit the extension and the bytes have to fit the type. The two WebP rows
  // share the RIFF container start and differ at byte 8, where WEBP or AVI names the format. The
  // last SVG row fails because rect is not closed.
  const std::vector<Case> cases = {
      {"png", "image/png", kPng, true},
      {"png", "image/png", "<html><script>alert(1)</script></html>", false},
      {"png", "text/html", kPng, false},  // stored under another type than its extension
      {"jpg", "image/jpeg", std::string("\xff\xd8\xff\xe0", 4) + "JFIF", true},
      {"jpg", "image/jpeg", kPng, false},
      {"gif", "image/gif", "GIF89a....", true},
      {"webp", "image/webp", "RIFFabcdWEBPVP8 ", true},
      {"webp", "image/webp", "RIFFabcdAVI LIST", false},
      {"svg", "image/svg+xml", kSvg, true},
      {"svg", "image/svg+xml", "<html xmlns=\"http://www.w3.org/1999/xhtml\"></html>", false},
      {"svg", "image/svg+xml", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Counting from 10 keeps the suffix at two digits (10 to 20 for these 11 rows), which fills
    // the last group to 12 characters. A single digit would make the id malformed and give 404
    // instead of the expected 403.
    const std::string id = "00000000-0000-4000-8000-0000000000" + std::to_string(10 + n++);
    const std::string key = "branding/letterhead-logo/" + id + "." + c.ext;
    // Writes straight to the store and so goes round the upload handler. The key is given without
    // the tenant, which is a separate argument.
    ASSERT_TRUE(objects_->Put("tenant-a", key, c.bytes, c.stored_type).ok());
    const auto answer = Fetch(branding::PublicImagePath("tenant-a", key));
    EXPECT_EQ(answer.result(), c.served ? bh::status::ok : bh::status::forbidden)
        << c.ext << " " << c.stored_type << " " << c.bytes;
    if (!c.served) {
      // A refusal must not carry the stored type, or a browser might treat the error text as that
      // kind of content.
      EXPECT_NE(answer[bh::field::content_type], c.stored_type);
    }
  }
}

TEST_F(BrandingImagesTest, EachStoredImageIsCheckedOnceNotOnEveryRequest) {
  // One object is shared by both handlers, so the verdict reached at upload is known when the
  // image is fetched.
  auto checked = std::make_shared<branding::CheckedImages>();
  objects::ObjectHttpOptions options;
  // Captures the shared pointer by value, so the checker lives as long as the handler that calls
  // it.
  options.check_upload = [checked](const objects::ObjectGrant& grant, std::string_view type,
                                   std::string_view body) {
    return checked->CheckUpload(grant, type, body);
  };
  // Replaces the handlers from SetUp but keeps the store and presigner, so addresses granted by
  // the service remain valid.
  object_handler_ = objects::MakeObjectHandler(objects_, presigner_, options);
  image_handler_ = branding::MakePublicImageHandler(objects_, checked);

  // Well-formed XML whose root is not svg, so it is refused for what it is and not for a syntax
  // error.
  const std::string fake = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><script/></html>";
  // Type and size are declared truthfully, which leaves the content check as the one reason for
  // refusal.
  const json bad =
      Grant(admin_a_, "portal-logo", "image/svg+xml", static_cast<std::int64_t>(fake.size()));
  const auto refused = Upload(bad, "image/svg+xml", fake);
  EXPECT_EQ(refused.result(), bh::status::bad_request) << refused.body();
  EXPECT_EQ(Fetch(Target(bad["publicUrl"])).result(), bh::status::not_found)
      << "a refused upload stores nothing";

  const json good =
      Grant(admin_a_, "portal-logo", "image/svg+xml", static_cast<std::int64_t>(kSvg.size()));
  ASSERT_EQ(Upload(good, "image/svg+xml", kSvg).result(), bh::status::ok);
  const std::size_t at_upload = checked->checks_run();
  // One check for the refused upload and one for the accepted one. The fetch that ended in 404 had
  // nothing to check.
  EXPECT_EQ(at_upload, 2u);
  for (int i = 0; i < 3; ++i) {
    const auto served = Fetch(Target(good["publicUrl"]));
    ASSERT_EQ(served.result(), bh::status::ok);
    EXPECT_EQ(served.body(), kSvg);
  }
  EXPECT_EQ(checked->checks_run(), at_upload) << "served as stored, not parsed again";

  // A version stored some other way (before uploads were checked) is checked on its first GET.
  const std::string key = "branding/portal-header/11111111-2222-4333-8444-555555555555.svg";
  ASSERT_TRUE(objects_->Put("tenant-a", key, fake, "image/svg+xml").ok());
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Fetch(branding::PublicImagePath("tenant-a", key)).result(), bh::status::forbidden);
  // Two fetches add one check, so a negative verdict is remembered like a positive one.
  EXPECT_EQ(checked->checks_run(), at_upload + 1);
  // Other objects are not branding images: the upload check leaves them alone.
  objects::ObjectGrant file;
  file.tenant_id = "tenant-a";
  file.key = "requests/r1/files/f1";
  // HTML passes here because the key lies outside branding/. The hook sees uploads of other
  // objects too and must not reject them.
  EXPECT_TRUE(checked->CheckUpload(file, "text/html", fake).ok());
}

TEST(BrandingImageCheck, SvgMustBeAWellFormedSvgDocumentStandingOnItsOwn) {
  const std::string ns = "xmlns=\"http://www.w3.org/2000/svg\"";
  struct Case {
    std::string bytes;
    bool is_svg;
  };
  // The root must be svg in the SVG namespace, with or without a prefix; a byte order mark,
  // declaration or comment may come first. Two roots, an unclosed root or an undefined entity
  // fail. In the last row b to g each repeat the entity before them 16 times, so g would grow to
  // 16^6 = 16,777,216 copies of a.
  const std::vector<Case> cases = {
      {"<svg " + ns + "/>", true},
      {"\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- logo --><svg " + ns +
           "><g><path d=\"M0 0\"/></g></svg>",
       true},
      {"<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"/>", true},
      {"<svg/>", false},  // no SVG namespace: a browser would not draw it as a picture
      {"<svg xmlns=\"http://www.w3.org/1999/xhtml\"/>", false},
      {"<html><svg " + ns + "/></html>", false},
      {"<svg " + ns + ">", false},
      {"<svg " + ns + "/><svg " + ns + "/>", false},
      {"<svg " + ns + ">&undefined;</svg>", false},
      {"not xml at all", false},
      {"", false},
      // An entity that would expand past any sensible size is refused, not expanded.
      {"<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
       "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
       "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
       "<svg " +
           ns + "><text>&g;</text></svg>",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(branding::IsImageOfType("image/svg+xml", c.bytes), c.is_svg) << c.bytes;
  }
  // The bytes do start like a BMP; the type is refused because it is not among the supported ones.
  EXPECT_FALSE(branding::IsImageOfType("image/bmp", "BM...."));
  // Four of the eight signature bytes: a short body must be refused without reading past its end.
  EXPECT_FALSE(branding::IsImageOfType("image/png", std::string("\x89PNG", 4)));  // cut short
}

}  // namespace
}  // namespace tavrimo::testing
