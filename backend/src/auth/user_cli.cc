/*
 * Runs the tenant and user commands on flags that are already parsed. Each command first refuses
 * unknown options, then missing ones, then bad values, and only after that changes the directory,
 * so a mistyped command leaves no trace there. The tenant commands work on the directory alone,
 * while adding a user also opens a user pool over the data directory, with an outbox for mail.
 */
#include "auth/user_cli.h"

#include <algorithm>

#include "auth/token_minter.h"
#include "auth/user_pool.h"
#include "mail/outbox.h"

namespace tavrimo::auth {
namespace {

constexpr const char* kTenantUsage =
    "usage: tavrimo_backend tenant add --data DIR --name N --slug S\n";
constexpr const char* kSetSlugUsage =
    "usage: tavrimo_backend tenant set-slug --data DIR --tenant ID --slug S\n";
constexpr const char* kUserUsage =
    "usage: tavrimo_backend user add --data DIR --tenant ID --email E --roles r1,r2 "
    "[--dept-scope d1,d2] [--password P]\n";

// An absent flag and one given an empty value both come back as an empty string, so the callers'
// checks for required options treat them alike.
std::string Flag(const CliFlags& flags, const char* name) {
  auto it = flags.find(name);
  return it != flags.end() ? it->second : std::string();
}

// Stops at the first option outside the list and names it on `err`; the callers turn false into
// exit status 2.
bool HasOnly(const CliFlags& flags, std::initializer_list<const char*> allowed, std::ostream& err) {
  for (const auto& flag : flags) {
    const std::string& name = flag.first;
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; })) {
      err << "tavrimo_backend: unknown option --" << name << "\n";
      return false;
    }
  }
  return true;
}

/// A comma-separated list; empty items (from "a,,b" or a trailing comma) are dropped.
std::vector<std::string> ListFlag(const std::string& text) {
  std::vector<std::string> items;
  for (auto& item : SplitClaimList(text)) {
    if (!item.empty()) items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

bool IsValidSlug(const std::string& slug) {
  // The length test has to come first: it short-circuits on an empty string, for which front() and
  // back() are undefined.
  if (slug.size() < 2 || slug.size() > 63 || slug.front() == '-' || slug.back() == '-')
    return false;
  return std::all_of(slug.begin(), slug.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

int RunTenantAddCommand(const CliFlags& flags, Directory& directory, std::ostream& out,
                        std::ostream& err) {
  if (!HasOnly(flags, {"data", "name", "slug"}, err)) return 2;
  const std::string name = Flag(flags, "name");
  const std::string slug = Flag(flags, "slug");
  // `data` is only tested for presence here, because the directory arrives already opened.
  if (Flag(flags, "data").empty() || name.empty() || slug.empty()) {
    err << kTenantUsage;
    return 2;
  }
  // A malformed slug counts as a refusal, status 1, and not as a usage error.
  if (!IsValidSlug(slug)) {
    err << "tavrimo_backend tenant add: the slug must be 2 to 63 lower-case letters, digits or "
           "hyphens\n";
    return 1;
  }
  auto id = directory.CreateTenant(name, slug);
  if (!id) {
    err << "tavrimo_backend tenant add: " << id.error().message << "\n";
    return 1;
  }
  out << *id << "\n";
  return 0;
}

int RunTenantSetSlugCommand(const CliFlags& flags, Directory& directory, std::ostream& out,
                            std::ostream& err) {
  if (!HasOnly(flags, {"data", "tenant", "slug"}, err)) return 2;
  const std::string tenant = Flag(flags, "tenant");
  const std::string slug = Flag(flags, "slug");
  if (Flag(flags, "data").empty() || tenant.empty() || slug.empty()) {
    err << kSetSlugUsage;
    return 2;
  }
  if (!IsValidSlug(slug)) {
    err << "tavrimo_backend tenant set-slug: the slug must be 2 to 63 lower-case letters, digits "
           "or hyphens\n";
    return 1;
  }
  if (auto s = directory.SetTenantSlug(tenant, slug); !s) {
    err << "tavrimo_backend tenant set-slug: " << s.error().message << "\n";
    return 1;
  }
  out << slug << "\n";
  return 0;
}

int RunUserAddCommand(const CliFlags& flags, Directory& directory, std::ostream& out,
                      std::ostream& err) {
  if (!HasOnly(flags, {"data", "tenant", "email", "roles", "dept-scope", "password"}, err)) {
    return 2;
  }
  const std::filesystem::path data_dir = Flag(flags, "data");
  NewUser user;
  user.tenant_id = Flag(flags, "tenant");
  user.email = Flag(flags, "email");
  user.roles = ListFlag(Flag(flags, "roles"));
  user.dept_scope = ListFlag(Flag(flags, "dept-scope"));
  // Set only when the flag is present, because an absent password asks the pool for a temporary
  // one. An empty value still counts as a password and goes through the policy check in AddUser.
  if (auto p = flags.find("password"); p != flags.end()) user.password = p->second;
  // Roles are tested after splitting, so a value such as "," yields an empty list and prints the
  // usage text.
  if (data_dir.empty() || user.tenant_id.empty() || user.email.empty() || user.roles.empty()) {
    err << kUserUsage;
    return 2;
  }
  // The pool keeps a reference to the mailer, so the mailer is declared first and is destroyed
  // after the pool.
  mail::OutboxMailer mailer(data_dir / "outbox", "no-reply@tavrimo.local");
  UserPoolOptions options;
  options.data_dir = data_dir;
  auto pool = UserPool::Open(options, directory, mailer);
  if (!pool) {
    err << "tavrimo_backend user add: " << pool.error().message << "\n";
    return 1;
  }
  auto added = (*pool)->AddUser(user);
  if (!added) {
    err << "tavrimo_backend user add: " << added.error().message << "\n";
    return 1;
  }
  out << "user " << added->user_id << " (membership " << added->membership_id << ")\n";
  if (added->temporary_password_sent) {
    out << "A temporary password was written to " << (data_dir / "outbox").string()
        << "; it must be changed at first sign-in.\n";
  }
  return 0;
}

}  // namespace tavrimo::auth
