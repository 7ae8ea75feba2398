/*
 * Mints tokens and checks which ones the minter takes back, then looks at the published key
 * document and the comma-separated claim lists. Time is passed in as a number of seconds, so
 * expiry is tested without waiting. Forged tokens are made by cutting a genuine one at its dots,
 * changing one segment and joining the rest back unchanged. Both RSA keys are shared by the whole
 * suite: one signs and verifies, the other plays a stranger.
 */
#include <gtest/gtest.h>

#include "auth/encoding.h"
#include "auth/jwt.h"
#include "auth/token_minter.h"

namespace tavrimo::auth {
namespace {

class AuthJwtTest : public ::testing::Test {
 protected:
  // Generating RSA keys is slow, so it happens once for the suite. The tests only read them, so
  // sharing does not tie one test to another.
  static void SetUpTestSuite() {
    key_ = std::make_unique<RsaKey>(RsaKey::Generate(2048).value());
    other_key_ = std::make_unique<RsaKey>(RsaKey::Generate(2048).value());
  }
  static void TearDownTestSuite() {
    key_.reset();
    other_key_.reset();
  }
  // The values are positional and must follow the order of the fields in TokenSubject. The empty
  // list is what turns into the blank department scope claim.
  static TokenSubject Subject() {
    return {"user-1", "ana@town.gov", "ana@town.gov", "tenant-1", {"rao", "reviewer"},
            {},       false,          "origin-1",     1000};
  }
  static std::unique_ptr<RsaKey> key_;
  static std::unique_ptr<RsaKey> other_key_;
};
std::unique_ptr<RsaKey> AuthJwtTest::key_;
std::unique_ptr<RsaKey> AuthJwtTest::other_key_;

// Index 0 is the header, 1 the payload and 2 the signature. For index 1 of "a.b.c" the start moves
// to 2, the next dot is at 3, and one character is taken. The last segment has no dot after it, so
// the length becomes huge and substr stops at the end of the text.
std::string Segment(const std::string& token, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = token.find('.', start) + 1;
  return token.substr(start, token.find('.', start) - start);
}

TEST_F(AuthJwtTest, MintedAccessTokenCarriesTheClaimsTheInterfaceReads) {
  TokenMinter minter(*key_, {"iss", "client", 3600});
  auto tokens = minter.Mint(Subject(), 1000);
  ASSERT_TRUE(tokens.ok());
  auto access = nlohmann::json::parse(Base64UrlDecode(Segment(tokens->access_token, 1)).value());
  EXPECT_EQ(access["custom:roles"], "rao,reviewer");
  EXPECT_EQ(access["custom:deptScope"], "");
  EXPECT_EQ(access["custom:tenantId"], "tenant-1");
  EXPECT_EQ(access["token_use"], "access");
  EXPECT_EQ(access["iat"], 1000);
  // Minted at 1000 with a lifetime of 3600 seconds.
  EXPECT_EQ(access["exp"], 4600);
  // The claim is left out altogether when enrollment is not pending, so readers must treat its
  // absence as false.
  EXPECT_FALSE(access.contains("custom:mfaPending"));
  auto id = nlohmann::json::parse(Base64UrlDecode(Segment(tokens->id_token, 1)).value());
  EXPECT_EQ(id["cognito:username"], "ana@town.gov");
  // This claim is the text "true", not a JSON boolean.
  EXPECT_EQ(id["email_verified"], "true");
  EXPECT_EQ(id["token_use"], "id");

  auto claims = minter.CheckAccessToken(tokens->access_token, 1001);
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  EXPECT_EQ(claims->roles, (std::vector<std::string>{"rao", "reviewer"}));
  // The blank claim comes back as an empty list, not as a list with one blank entry.
  EXPECT_TRUE(claims->dept_scope.empty());
  EXPECT_EQ(claims->origin_jti, "origin-1");
  // The ID token is not an access token.
  EXPECT_FALSE(minter.CheckAccessToken(tokens->id_token, 1001).ok());
}

TEST_F(AuthJwtTest, RefusesExpiredTamperedForeignAndUnsignedTokens) {
  TokenMinter minter(*key_, {"iss", "client", 3600});
  const std::string token = minter.Mint(Subject(), 1000)->access_token;
  // The expiry second itself is already too late: a token with exp 4600 is refused at 4600.
  EXPECT_FALSE(minter.CheckAccessToken(token, 4600).ok());  // exp reached

  // Payload changed (roles raised) with the original signature.
  auto payload = nlohmann::json::parse(Base64UrlDecode(Segment(token, 1)).value());
  payload["custom:roles"] = "tenant-admin";
  const std::string forged =
      Segment(token, 0) + "." + Base64UrlEncode(payload.dump()) + "." + Segment(token, 2);
  EXPECT_FALSE(minter.CheckAccessToken(forged, 1001).ok());

  // Signature bit flipped.
  std::string signature = Base64UrlDecode(Segment(token, 2)).value();
  // The bit is flipped in the decoded bytes because the last Base64 character of a 256-byte
  // signature carries unused bits, and a change there might not alter the signature.
  signature[10] = static_cast<char>(signature[10] ^ 1);
  EXPECT_FALSE(
      minter
          .CheckAccessToken(
              Segment(token, 0) + "." + Segment(token, 1) + "." + Base64UrlEncode(signature), 1001)
          .ok());

  // alg "none" with an empty signature.
  const nlohmann::json none_header = {{"alg", "none"}, {"kid", key_->kid()}};
  // The header names the real key, so an unknown key id cannot be the reason for the refusal. The
  // trailing dot keeps the token at three segments.
  EXPECT_FALSE(minter
                   .CheckAccessToken(
                       Base64UrlEncode(none_header.dump()) + "." + Segment(token, 1) + ".", 1001)
                   .ok());
  // HS256 header over the same payload.
  const nlohmann::json hs_header = {{"alg", "HS256"}, {"kid", key_->kid()}};
  EXPECT_FALSE(minter
                   .CheckAccessToken(Base64UrlEncode(hs_header.dump()) + "." + Segment(token, 1) +
                                         "." + Segment(token, 2),
                                     1001)
                   .ok());

  // Signed by another key.
  TokenMinter stranger(*other_key_, {"iss", "client", 3600});
  // Issuer, client and times are the same as in the accepted token. Only the key pair differs.
  EXPECT_FALSE(minter.CheckAccessToken(stranger.Mint(Subject(), 1000)->access_token, 1001).ok());
  // Another client's token.
  TokenMinter other_client(*key_, {"iss", "other-client", 3600});
  // The signature is genuine here, so the client id has to be compared as well.
  EXPECT_FALSE(
      minter.CheckAccessToken(other_client.Mint(Subject(), 1000)->access_token, 1001).ok());
  // Garbage.
  for (const char* junk : {"", "a.b", "a.b.c.d", "...", "e30.e30.e30"}) {
    // "e30" decodes to "{}", so the last item has three readable segments but no algorithm, key id
    // or claims.
    EXPECT_FALSE(minter.CheckAccessToken(junk, 1001).ok()) << junk;
  }
}

TEST_F(AuthJwtTest, JwksPublishesTheVerifyingKey) {
  auto jwks = JwksDocument(*key_);
  ASSERT_EQ(jwks["keys"].size(), 1u);
  const auto& jwk = jwks["keys"][0];
  EXPECT_EQ(jwk["kty"], "RSA");
  EXPECT_EQ(jwk["alg"], "RS256");
  EXPECT_EQ(jwk["kid"], key_->kid());
  EXPECT_EQ(jwk["e"], "AQAB");
  // A 2048-bit modulus is 256 bytes, so no extra leading zero byte may be published.
  EXPECT_EQ(Base64UrlDecode(jwk["n"].get<std::string>()).value().size(), 256u);
  // "d" is the private exponent of an RSA key and must never appear in the public document.
  EXPECT_FALSE(jwk.contains("d"));
  EXPECT_NE(key_->kid(), other_key_->kid());
}

// Spaces survive splitting, so " rao" is not the role "rao", and a doubled comma yields a blank
// entry. Only a wholly empty claim gives no entries.
TEST(AuthClaimLists, SplitAtEveryCommaWithoutTrimming) {
  EXPECT_TRUE(SplitClaimList("").empty());
  EXPECT_EQ(SplitClaimList("reviewer, rao"), (std::vector<std::string>{"reviewer", " rao"}));
  EXPECT_EQ(SplitClaimList("a,,b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(JoinClaimList({"rao", "reviewer"}), "rao,reviewer");
}

}  // namespace
}  // namespace tavrimo::auth
