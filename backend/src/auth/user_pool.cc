/*
 * Signs users in, issues their tokens and ends their sign-ins. A correct password leads to
 * NextStepAfterPassword, which answers either tokens or a challenge; RespondToChallenge picks the
 * challenge up by its session and ends in the same token issue. Each sign-in has an origin id
 * shared by its refresh token and access tokens, and Verify asks the store whether that origin is
 * still active, which is how a sign-out reaches tokens already handed out. The store is used under
 * db_mutex_, which is not recursive, so helpers that lock it must be called with it released.
 */
#include "auth/user_pool.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "access/role_table.h"
#include "auth/encoding.h"
#include "auth/password_policy.h"
#include "auth/totp.h"

namespace tavrimo::auth {
namespace {

constexpr std::size_t kRefreshTokenBytes = 48;
constexpr std::size_t kSessionBytes = 48;

// A rough filter, not a full address parser: "a@b" passes, while "@b", "a@" and anything over 254
// bytes are refused. The cast to unsigned keeps bytes above 0x7F from comparing as negative and
// being taken for control characters.
bool IsPlausibleEmail(std::string_view email) {
  const auto at = email.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= email.size() || email.size() > 254) {
    return false;
  }
  return std::none_of(email.begin(), email.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == '<' || c == '>' || c == ',';
  });
}

}  // namespace

const std::vector<std::string>& KnownRoles() { return access::RoleTable::Embedded().Roles(); }

std::string NormaliseUsername(std::string_view name) {
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = name.find_last_not_of(" \t\r\n");
  std::string out(name.substr(first, last - first + 1));
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return out;
}

// Fills in the defaults first, because the constructor hands options_.clock to every limiter.
// Keys, database and schema migration follow in turn, and the first failure is returned before a
// pool exists.
Result<std::unique_ptr<UserPool>> UserPool::Open(UserPoolOptions options, Directory& directory,
                                                 mail::Mailer& mailer) {
  if (!options.clock) {
    options.clock = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  if (options.database_file.empty()) options.database_file = options.data_dir / "tavrimo.db";
  auto keys = LoadOrCreatePoolKeys(options.data_dir);
  if (!keys) return keys.error();
  auto db = db::Database::Open(options.database_file);
  if (!db) return db.error();
  if (auto s = MigrateUserStore(*db); !s) return s.error();
  return std::unique_ptr<UserPool>(new UserPool(std::move(options), directory, mailer,
                                                std::move(keys).value(), std::move(db).value()));
}

// Members are initialised in the order the class declares them: options_ and keys_ come before the
// box, minter and limiters built from them, and db_ before the store that uses it. The dummy hash
// is made with the same cost as real passwords, otherwise checking it would take a different time.
UserPool::UserPool(UserPoolOptions options, Directory& directory, mail::Mailer& mailer,
                   PoolKeys keys, db::Database db)
    : options_(std::move(options)),
      directory_(directory),
      mailer_(mailer),
      keys_(std::move(keys)),
      seed_box_(SecretBox::FromKey(keys_.seed_key).value()),
      minter_(keys_.signing_key, TokenSettings{"urn:tavrimo:user-pool:" + options_.pool_id,
                                               options_.client_id, options_.access_token_seconds}),
      user_limiter_(options_.user_sign_in, options_.clock),
      account_limiter_(options_.account_sign_in, options_.clock),
      address_limiter_(options_.address_sign_in, options_.clock),
      reset_limiter_(options_.reset_requests, options_.clock),
      totp_limiter_(options_.totp_verify, options_.clock),
      confirm_limiter_(options_.reset_confirm, options_.clock),
      dummy_hash_(HashPassword(RandomToken(16), options_.hash_cost).value()),
      db_(std::move(db)),
      store_(db_) {}

UserPool::~UserPool() = default;

std::int64_t UserPool::Now() const { return options_.clock(); }

nlohmann::json UserPool::Jwks() const { return JwksDocument(keys_.signing_key); }

// Every check on the request, including the tenant lookup, comes before the first write, so a
// refused request leaves nothing to undo. The account is inserted before the membership because
// the membership refers to its new id.
Result<AddedUser> UserPool::AddUser(const NewUser& request) {
  const std::string username = NormaliseUsername(request.email);
  if (!IsPlausibleEmail(username))
    return Error::InvalidArgument("not an e-mail address: " + request.email);
  if (request.roles.empty()) return Error::InvalidArgument("a user needs at least one role");
  for (const auto& role : request.roles) {
    if (std::find(KnownRoles().begin(), KnownRoles().end(), role) == KnownRoles().end()) {
      return Error::InvalidArgument("unknown role: " + role);
    }
  }
  if (request.password) {
    if (auto refusal = CheckPasswordPolicy(*request.password)) {
      return Error::InvalidArgument(*refusal);
    }
  }
  auto tenant = directory_.FindTenant(request.tenant_id);
  if (!tenant) return tenant.error();
  if (!tenant->has_value()) return Error::NotFound("no tenant with id " + request.tenant_id);

  const bool temporary = !request.password.has_value();
  const std::string password = temporary ? GenerateTemporaryPassword() : *request.password;
  auto hash = HashPassword(password, options_.hash_cost);
  if (!hash) return hash.error();

  UserRecord user;
  user.sub = NewUuid();
  user.username = username;
  user.email = username;
  user.password_hash = std::move(hash).value();
  user.password_temporary = temporary;
  // Zero goes with a password the administrator chose, which has no expiry. With the default of
  // 604800 seconds a temporary one lasts seven days from now.
  user.temporary_expires_at = temporary ? Now() + options_.temporary_password_seconds : 0;
  user.created_at = Now();
  {
    // The block releases the lock before the directory is called below.
    std::lock_guard lock(db_mutex_);
    if (auto s = store_.InsertUser(user); !s) return s.error();
  }

  MembershipInfo membership;
  membership.tenant_id = request.tenant_id;
  membership.user_id = user.sub;
  membership.email = username;
  membership.roles = request.roles;
  membership.dept_scope = request.dept_scope;
  // An invited membership becomes active when AnswerNewPassword accepts the user's own password.
  membership.status = temporary ? "invited" : "active";
  auto membership_id = directory_.CreateMembership(membership);
  if (!membership_id) {
    // Without a membership the account could never sign in: undo it so the address is free.
    std::lock_guard lock(db_mutex_);
    (void)store_.DeleteUser(user.sub);
    return membership_id.error();
  }

  AddedUser added{user.sub, std::move(membership_id).value(), false};
  if (temporary) {
    // FindTenant was checked for a value above, so the double dereference is valid here.
    const std::string& agency = (*tenant)->name;
    mail::MailMessage message{
        username, "Your Tavrimo sign-in for " + agency,
        "You have been invited to the records workspace of " + agency +
            ".\n\n"
            "Sign in with this e-mail address and the temporary password below. You will be\n"
            "asked to choose your own password. The temporary password is valid for 7 days.\n\n"
            "Temporary password: " +
            password + "\n"};
    if (auto s = mailer_.Send(message); !s) return s.error();
    added.temporary_password_sent = true;
  }
  return added;
}

// Takes db_mutex_ itself, so the caller must not hold it. A missing row is a refusal, while a
// store failure is logged as an internal error.
PoolResult<UserRecord> UserPool::LoadUser(const std::string& sub) {
  std::lock_guard lock(db_mutex_);
  auto user = store_.FindBySub(sub);
  if (!user) return LogInternal("load user", user.error());
  if (!user->has_value()) return PoolError::NotAuthorized("User does not exist.");
  return std::move(**user);
}

// The token itself is checked first, without the lock; only one that passes costs a store lookup.
// The same `now` serves both checks, so they cannot disagree about the time.
Result<Claims> UserPool::Verify(std::string_view access_token) {
  const std::int64_t now = Now();
  auto claims = minter_.CheckAccessToken(access_token, now);
  if (!claims) return claims.error();
  std::lock_guard lock(db_mutex_);
  auto active = store_.IsOriginActive(claims->origin_jti, now);
  if (!active) return active.error();
  if (!*active) return Error::Unauthorized("Access Token has been revoked");
  if (claims->mfa_enrollment_pending) {
    // The claim was set at sign-in; enrollment since then lifts it without a new token.
    auto user = store_.FindBySub(claims->sub);
    if (!user) return user.error();
    if (!user->has_value()) return Error::Unauthorized("User does not exist.");
    claims->mfa_enrollment_pending = !(*user)->totp_enabled;
  }
  return claims;
}

Status UserPool::CheckStillSignedIn(const Claims& claims) {
  std::lock_guard lock(db_mutex_);
  auto active = store_.IsOriginActive(claims.origin_jti, Now());
  if (!active) return active.error();
  if (!*active) return Error::Unauthorized("You have been signed out.");
  return Status::Ok();
}

PoolResult<Claims> UserPool::Authenticate(const std::string& access_token) {
  if (access_token.empty()) return PoolError::InvalidParameter("AccessToken is required.");
  auto claims = Verify(access_token);
  if (!claims) {
    // Any other code means that the check itself failed, for instance in the store, and says
    // nothing about the token, so it is logged as internal instead of being reported as a bad
    // token.
    if (claims.error().code != ErrorCode::kUnauthorized) {
      return LogInternal("verify access token", claims.error());
    }
    const std::string& why = claims.error().message;
    // These texts are compared literally. The revoked one is written in Verify, and rewording it
    // there alone would make it fall through to the general answer below.
    if (why == "Access Token has expired" || why == "Access Token has been revoked") {
      return PoolError::NotAuthorized(why);
    }
    return PoolError::NotAuthorized("Invalid Access Token");
  }
  return std::move(claims).value();
}

// Membership and tenant are read again at each issue, so a changed role or a deactivation takes
// effect at the next refresh, not only at the next password sign-in.
PoolResult<AuthTokens> UserPool::IssueTokens(const UserRecord& user,
                                             const std::string& origin_jti) {
  auto membership = directory_.FindMembershipByUserId(user.sub);
  if (!membership) return LogInternal("find membership", membership.error());
  if (!membership->has_value() || (*membership)->status == "deactivated") {
    return PoolError::NotAuthorized("User is disabled.");
  }
  const MembershipInfo& m = **membership;
  auto tenant = directory_.FindTenant(m.tenant_id);
  if (!tenant) return LogInternal("find tenant", tenant.error());
  const bool require_mfa = tenant->has_value() && (*tenant)->require_mfa;

  const std::int64_t now = Now();
  AuthTokens tokens;
  // The pending-enrollment flag is true only when the tenant requires a second factor and this
  // user has none enabled. Verify can lift it later.
  TokenSubject subject{user.sub,
                       user.username,
                       user.email,
                       m.tenant_id,
                       m.roles,
                       m.dept_scope,
                       require_mfa && !user.totp_enabled,
                       origin_jti,
                       now};
  // An empty origin marks a new sign-in: it gets a new origin id and a refresh token, of which
  // only the hash is stored, by default for 2592000 seconds or 30 days. On refresh the given
  // origin is kept and refresh_token stays empty. Storing comes before minting, so a failed insert
  // hands out no tokens.
  if (origin_jti.empty()) {
    subject.origin_jti = NewUuid();
    tokens.refresh_token = RandomToken(kRefreshTokenBytes);
    std::lock_guard lock(db_mutex_);
    auto s = store_.InsertRefreshToken(
        Sha256Hex(tokens.refresh_token),
        RefreshTokenRecord{subject.origin_jti, user.sub, options_.client_id,
                           now + options_.refresh_token_seconds, false},
        now);
    if (!s) return LogInternal("store refresh token", s.error());
  }
  auto minted = minter_.Mint(subject, now);
  if (!minted) return LogInternal("mint tokens", minted.error());
  tokens.access_token = std::move(minted->access_token);
  tokens.id_token = std::move(minted->id_token);
  tokens.expires_in = minter_.access_seconds();
  return tokens;
}

// The client receives the raw session value while the store keeps only its hash, so
// RespondToChallenge has to hash what it is given before looking it up.
PoolResult<Challenge> UserPool::StartChallenge(const UserRecord& user, const std::string& name) {
  Challenge challenge;
  challenge.name = name;
  challenge.session = RandomToken(kSessionBytes);
  challenge.parameters["USERNAME"] = user.username;
  challenge.parameters["USER_ID_FOR_SRP"] = user.username;
  if (name == "NEW_PASSWORD_REQUIRED") {
    challenge.parameters["requiredAttributes"] = "[]";
    challenge.parameters["userAttributes"] = nlohmann::json{{"email", user.email}}.dump();
  }
  // Expired rows are purged whenever a new challenge is stored. The result is ignored because a
  // failed clean-up should not stop this sign-in.
  std::lock_guard lock(db_mutex_);
  (void)store_.PurgeExpired(Now());
  // The final 0 is the count of wrong codes, which AnswerTotp raises for this session.
  auto s = store_.InsertChallenge(
      Sha256Hex(challenge.session),
      ChallengeRecord{user.sub, name, options_.client_id, Now() + options_.challenge_seconds, 0});
  if (!s) return LogInternal("store challenge", s.error());
  return challenge;
}

// The order matters: a temporary password must be replaced first, then an enabled authenticator is
// asked for, and only a user with neither gets tokens directly. AnswerNewPassword calls this
// again, so a user with both goes through two challenges.
PoolResult<SignInStep> UserPool::NextStepAfterPassword(const UserRecord& user) {
  // Refuse deactivated members before any challenge, so they learn nothing more.
  auto membership = directory_.FindMembershipByUserId(user.sub);
  if (!membership) return LogInternal("find membership", membership.error());
  if (!membership->has_value() || (*membership)->status == "deactivated") {
    return PoolError::NotAuthorized("User is disabled.");
  }
  if (user.password_temporary) {
    // The boundary is closed: at the very second of expiry the password is already refused.
    if (user.temporary_expires_at <= Now()) {
      return PoolError::NotAuthorized(
          "Temporary password has expired and must be reset by an administrator.");
    }
    auto challenge = StartChallenge(user, "NEW_PASSWORD_REQUIRED");
    if (!challenge.ok()) return challenge.error();
    return SignInStep{std::nullopt, std::move(challenge).value()};
  }
  if (user.totp_enabled) {
    auto challenge = StartChallenge(user, "SOFTWARE_TOKEN_MFA");
    if (!challenge.ok()) return challenge.error();
    return SignInStep{std::nullopt, std::move(challenge).value()};
  }
  auto tokens = IssueTokens(user, "");
  if (!tokens.ok()) return tokens.error();
  return SignInStep{std::move(tokens).value(), std::nullopt};
}

// Failures are counted at three widths, by default 5 for a user name from one address, 30 for an
// address and 50 for a user name from everywhere. A locked attempt is turned away before the
// database lookup and the costly hash, and is not recorded as a further failure.
PoolResult<SignInStep> UserPool::SignInWithPassword(const std::string& raw_username,
                                                    const std::string& password,
                                                    const std::string& address) {
  const std::string username = NormaliseUsername(raw_username);
  if (username.empty() || password.empty()) {
    return PoolError::InvalidParameter("Missing required parameter USERNAME or PASSWORD");
  }
  const std::string address_key = "addr:" + address;
  const std::string user_key = "user:" + username + "\n" + address;
  const std::string account_key = "acct:" + username;
  if (address_limiter_.IsLocked(address_key)) {
    return PoolError::TooManyRequests(
        "Too many failed sign-in attempts from this address. Try again later.");
  }
  if (user_limiter_.IsLocked(user_key) || account_limiter_.IsLocked(account_key)) {
    return PoolError::NotAuthorized("Password attempts exceeded");
  }

  std::optional<UserRecord> user;
  {
    // Only the lookup runs under the lock; the slow hash check below would otherwise hold up every
    // other request.
    std::lock_guard lock(db_mutex_);
    auto found = store_.FindByUsername(username);
    if (!found) return LogInternal("find user", found.error());
    user = std::move(*found);
  }
  // Unknown users cost one hash check too, so timing does not reveal which accounts exist.
  const bool matches = VerifyPassword(user ? user->password_hash : dummy_hash_, password);
  if (!user || !matches) {
    address_limiter_.RecordFailure(address_key);
    // Recorded into a variable first, because inside the || below a locked user limiter would
    // short-circuit and the account-wide count would miss this failure.
    const bool account_locked = account_limiter_.RecordFailure(account_key);
    if (user_limiter_.RecordFailure(user_key) || account_locked) {
      return PoolError::NotAuthorized("Password attempts exceeded");
    }
    return PoolError::BadCredentials();
  }
  // Only the count for this user name and address is cleared. The address and account counts stay,
  // so one good sign-in does not wipe out failures made against other names or from other clients.
  user_limiter_.Reset(user_key);
  return NextStepAfterPassword(*user);
}

// Resumes a sign-in from its session. The stored record, not the request, decides which user is
// meant; a user name sent along is optional but has to agree with that record.
PoolResult<SignInStep> UserPool::RespondToChallenge(
    const std::string& challenge_name, const std::string& session, const std::string& username,
    const std::map<std::string, std::string>& responses, const std::string& address) {
  if (session.empty()) return PoolError::InvalidParameter("Session is required.");
  if (address_limiter_.IsLocked("addr:" + address)) {
    return PoolError::TooManyRequests(
        "Too many failed sign-in attempts from this address. Try again later.");
  }
  const std::string session_hash = Sha256Hex(session);
  std::optional<ChallengeRecord> record;
  {
    std::lock_guard lock(db_mutex_);
    auto found = store_.FindChallenge(session_hash);
    if (!found) return LogInternal("find challenge", found.error());
    record = std::move(*found);
  }
  // The name must equal the one the session was opened for, so a session waiting for a code cannot
  // be spent on setting a new password.
  if (!record || record->challenge != challenge_name) {
    return PoolError::NotAuthorized("Invalid session for the user.");
  }
  if (record->expires_at <= Now()) {
    return PoolError::NotAuthorized("Invalid session for the user, session is expired.");
  }
  auto user = LoadUser(record->sub);
  if (!user.ok()) return user.error();
  if (!username.empty() && NormaliseUsername(username) != user->username) {
    return PoolError::NotAuthorized("Invalid session for the user.");
  }
  if (challenge_name == "NEW_PASSWORD_REQUIRED") {
    auto step = AnswerNewPassword(*user, responses);
    // The session is deleted only on success, so a user whose new password breaks the policy can
    // try another one in the same session until it expires.
    if (step.ok()) {
      std::lock_guard lock(db_mutex_);
      (void)store_.DeleteChallenge(session_hash);
    }
    return step;
  }
  auto step = AnswerTotp(*user, session_hash, responses);
  // Only a wrong code counts against the address; a missing parameter or an internal error does
  // not.
  if (!step.ok() && step.error().type == "CodeMismatchException") {
    address_limiter_.RecordFailure("addr:" + address);
  }
  return step;
}

PoolResult<SignInStep> UserPool::AnswerNewPassword(
    const UserRecord& user, const std::map<std::string, std::string>& responses) {
  auto it = responses.find("NEW_PASSWORD");
  if (it == responses.end() || it->second.empty()) {
    return PoolError::InvalidParameter("Missing required parameter NEW_PASSWORD");
  }
  if (auto refusal = CheckPasswordPolicy(it->second)) return PoolError::InvalidPassword(*refusal);
  auto hash = HashPassword(it->second, options_.hash_cost);
  if (!hash) return LogInternal("hash password", hash.error());
  {
    std::lock_guard lock(db_mutex_);
    // The false and 0 clear the temporary mark and its expiry, the same values AddUser stores for
    // a chosen password.
    if (auto s = store_.SetPassword(user.sub, *hash, false, 0); !s) {
      return LogInternal("set password", s.error());
    }
  }
  if (auto s = directory_.ActivateInvitedMembership(user.sub); !s) {
    // The password is set; the status label is cosmetic, so sign-in goes on.
    std::cerr << "[auth] activate membership: " << s.error().message << "\n";
  }
  // `user` was loaded before the change and still carries the temporary mark. Passing it on as it
  // is would start the same new-password challenge again.
  UserRecord updated = user;
  updated.password_temporary = false;
  return NextStepAfterPassword(updated);
}

PoolResult<SignInStep> UserPool::AnswerTotp(const UserRecord& user, const std::string& session_hash,
                                            const std::map<std::string, std::string>& responses) {
  auto it = responses.find("SOFTWARE_TOKEN_MFA_CODE");
  if (it == responses.end()) {
    return PoolError::InvalidParameter("Missing required parameter SOFTWARE_TOKEN_MFA_CODE");
  }
  auto seed = OpenSeed(user.totp_seed_sealed);
  if (!seed) return LogInternal("open authenticator seed", seed.error());
  // Matching uses the last step as it was when the user was loaded. ConsumeTotpStep then has the
  // final word under the lock, and a step it does not apply is handled just like a wrong code.
  auto step = MatchTotp(*seed, it->second, Now(), user.totp_last_step);
  bool consumed = false;
  if (step) {
    std::lock_guard lock(db_mutex_);
    auto applied = store_.ConsumeTotpStep(user.sub, *step);
    if (!applied) return LogInternal("record code step", applied.error());
    consumed = *applied;
  }
  if (!consumed) {
    std::lock_guard lock(db_mutex_);
    auto failures = store_.AddChallengeFailure(session_hash);
    // With the default limit of 5, the fifth wrong code in a session deletes it, and the user has
    // to start over with the password.
    if (failures.ok() && *failures >= options_.max_code_failures) {
      (void)store_.DeleteChallenge(session_hash);
      return PoolError::NotAuthorized("Invalid session for the user, too many failed attempts.");
    }
    return PoolError::CodeMismatch("Invalid code received for user");
  }
  {
    // The session is spent once a code is accepted. The block also ends the lock before
    // IssueTokens, which takes it again for the refresh token.
    std::lock_guard lock(db_mutex_);
    (void)store_.DeleteChallenge(session_hash);
  }
  auto tokens = IssueTokens(user, "");
  if (!tokens.ok()) return tokens.error();
  return SignInStep{std::move(tokens).value(), std::nullopt};
}

// The token is found by its hash and must belong to this client, be unrevoked and be unexpired.
// Tokens that are unknown and tokens of another client get the same answer.
PoolResult<AuthTokens> UserPool::Refresh(const std::string& refresh_token) {
  if (refresh_token.empty()) return PoolError::InvalidParameter("RefreshToken is required.");
  std::optional<RefreshTokenRecord> record;
  {
    std::lock_guard lock(db_mutex_);
    auto found = store_.FindRefreshToken(Sha256Hex(refresh_token));
    if (!found) return LogInternal("find refresh token", found.error());
    record = std::move(*found);
  }
  if (!record || record->client_id != options_.client_id) {
    return PoolError::NotAuthorized("Invalid Refresh Token");
  }
  if (record->revoked) return PoolError::NotAuthorized("Refresh Token has been revoked");
  if (record->expires_at <= Now()) return PoolError::NotAuthorized("Refresh Token has expired");
  auto user = LoadUser(record->sub);
  if (!user.ok()) return user.error();
  // Passing the existing origin keeps the new access token in the same sign-in, so revoking that
  // origin later ends it too.
  return IssueTokens(*user, record->origin_jti);
}

PoolResult<Done> UserPool::RevokeRefreshToken(const std::string& refresh_token) {
  if (refresh_token.empty()) return PoolError::InvalidParameter("Token is required.");
  std::lock_guard lock(db_mutex_);
  auto found = store_.FindRefreshToken(Sha256Hex(refresh_token));
  if (!found) return LogInternal("find refresh token", found.error());
  // An unknown token is already as revoked as it gets: answer success, like the real service.
  if (found->has_value()) {
    // Revokes the whole origin, not just this row, so Verify also refuses the access tokens issued
    // from the same sign-in.
    if (auto s = store_.RevokeOrigin((*found)->origin_jti, Now()); !s) {
      return LogInternal("revoke token", s.error());
    }
    if (sign_out_listener_) sign_out_listener_((*found)->sub, (*found)->origin_jti);
  }
  return Done{};
}

PoolResult<Done> UserPool::GlobalSignOut(const std::string& access_token) {
  // Must run before the lock is taken, because Verify locks db_mutex_ itself.
  auto claims = Authenticate(access_token);
  if (!claims.ok()) return claims.error();
  std::lock_guard lock(db_mutex_);
  if (auto s = store_.RevokeAllForUser(claims->sub, Now()); !s) {
    return LogInternal("global sign-out", s.error());
  }
  // The empty origin tells the listener that all sign-ins of this user ended. It is called with
  // db_mutex_ still held, so a listener must not call pool methods that take the lock.
  if (sign_out_listener_) sign_out_listener_(claims->sub, "");
  return Done{};
}

// Decodes the stored text and then unseals it. The value comes from the store and not from the
// user, so a decoding failure is an internal error, not a refusal.
Result<std::string> UserPool::OpenSeed(const std::string& sealed_base64) const {
  auto sealed = Base64UrlDecode(sealed_base64);
  if (!sealed) return Error::Internal("stored authenticator seed is malformed");
  return seed_box_.Open(*sealed);
}

}  // namespace tavrimo::auth
