#pragma once
// The user-pool commands of `tavrimo_backend`, taking flags already parsed from
// "--name value" pairs:
//   tenant add --data DIR --name N --slug S
//   user add --data DIR --tenant ID --email E --roles r1,r2 [--dept-scope d1,d2] [--password P]
// Each prints what it created on `out`, problems on `err`, and answers the exit status
// (0 done, 1 refused or failed, 2 usage).

#include <map>
#include <ostream>
#include <string>

#include "auth/directory.h"

namespace tavrimo::auth {

using CliFlags = std::map<std::string, std::string>;

int RunTenantAddCommand(const CliFlags& flags, Directory& directory, std::ostream& out,
                        std::ostream& err);

/// Without --password the user gets a temporary password by mail (the outbox) and must choose
/// a new one at first sign-in.
int RunUserAddCommand(const CliFlags& flags, Directory& directory, std::ostream& out,
                      std::ostream& err);

/// Whether a tenant slug is acceptable: 2–63 of a-z, 0-9 and "-", not starting or ending in "-".
bool IsValidSlug(const std::string& slug);

/// `tenant set-slug --data DIR --tenant ID --slug S`: the checked rename of a portal slug.
int RunTenantSetSlugCommand(const CliFlags& flags, Directory& directory, std::ostream& out,
                            std::ostream& err);

}  // namespace tavrimo::auth
