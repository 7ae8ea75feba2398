#pragma once
// A PostgreSQL server of the tests' own, in a scratch folder, listening only on a Unix socket in
// that folder: started once per test program on first use, stopped and removed at exit. Each
// test takes a fresh database on it. The server's programs come from TAVRIMO_PG_BINDIR or
// Debian's /usr/lib/postgresql/<version>/bin (scripts/install-system-packages.sh installs them).

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/database_url.h"
#include "db/postgres.h"

namespace tavrimo::testing {
namespace scratch_pg {

namespace fs = std::filesystem;

inline constexpr const char* kSuperuser = "tavrimo_test";

struct Account {
  uid_t uid;
  gid_t gid;
};

inline std::optional<fs::path> ServerPrograms() {
  if (const char* dir = std::getenv("TAVRIMO_PG_BINDIR"); dir != nullptr && *dir != '\0')
    return fs::path(dir);
  for (int version = 17; version >= 13; --version) {
    fs::path dir = fs::path("/usr/lib/postgresql") / std::to_string(version) / "bin";
    if (fs::exists(dir / "initdb")) return dir;
  }
  return std::nullopt;
}

/// Runs a server program to completion; as root it runs as the `postgres` account, since the
/// server refuses to run as root.
inline bool RunProgram(const std::vector<std::string>& argv, const Account* account) {
  // Built before fork: the child only changes user and runs the program.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (account != nullptr && (setgid(account->gid) != 0 || setuid(account->uid) != 0)) {
      _exit(126);
    }
    // Quiet: the server's own log goes to a file in the scratch folder.
    if (FILE* null = std::freopen("/dev/null", "w", stdout); null == nullptr) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ScratchServer {
 public:
  static ScratchServer& Instance() {
    static ScratchServer server;
    return server;
  }

  Result<db::PostgresTarget> FreshDatabase() {
    std::lock_guard lock(mutex_);
    if (!started_) {
      if (auto s = Start(); !s) return s.error();
    }
    const std::string name = "t" + std::to_string(++databases_);
    auto admin = db::PgDatabase::Connect(Target("postgres"));
    if (!admin) return admin.error();
    if (auto s = admin->Exec("CREATE DATABASE " + name); !s) return s.error();
    return Target(name);
  }

  ~ScratchServer() {
    if (!started_) return;
    (void)RunProgram({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate",
                      "-s", "stop"},
                     account_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

 private:
  db::PostgresTarget Target(const std::string& database) const {
    db::PostgresTarget target;
    target.params = {{"host", dir_.string()}, {"user", kSuperuser}, {"dbname", database}};
    target.display = "scratch:" + database;
    return target;
  }

  Status Start() {
    auto bin = ServerPrograms();
    if (!bin) return Error::IO("no PostgreSQL server programs (install postgresql-15)");
    bin_ = *bin;
    std::string pattern = (fs::temp_directory_path() / "tavrimo-pg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return Error::IO("no scratch folder");
    dir_ = pattern;
    if (geteuid() == 0) {
      const passwd* postgres = getpwnam("postgres");
      if (postgres == nullptr) return Error::IO("running as root needs a postgres account");
      owner_ = Account{postgres->pw_uid, postgres->pw_gid};
      account_ = &*owner_;
      if (chown(dir_.c_str(), owner_->uid, owner_->gid) != 0)
        return Error::IO("cannot hand the scratch folder to postgres");
    }
    const std::string data = (dir_ / "data").string();
    if (!RunProgram({(bin_ / "initdb").string(), "-D", data, "-U", kSuperuser, "-A", "trust", "-E",
                     "UTF8", "--locale=C", "--no-sync", "--no-instructions"},
                    account_)) {
      return Error::IO("initdb failed in " + dir_.string());
    }
    // No TCP at all; fsync off because the data is thrown away; -w waits until the server
    // accepts connections.
    const std::string options = "-c listen_addresses='' -c unix_socket_directories='" +
                                dir_.string() +
                                "' -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
    if (!RunProgram({(bin_ / "pg_ctl").string(), "-D", data, "-o", options, "-l",
                     (dir_ / "server.log").string(), "-w", "-s", "start"},
                    account_)) {
      return Error::IO("the scratch PostgreSQL did not start; see " +
                       (dir_ / "server.log").string());
    }
    started_ = true;
    return Status::Ok();
  }

  std::mutex mutex_;
  bool started_ = false;
  int databases_ = 0;
  fs::path bin_;
  fs::path dir_;
  std::optional<Account> owner_;
  const Account* account_ = nullptr;
};

}  // namespace scratch_pg

/// A new, empty database on the scratch server (started on first use).
inline Result<db::PostgresTarget> FreshPostgresDatabase() {
  return scratch_pg::ScratchServer::Instance().FreshDatabase();
}

}  // namespace tavrimo::testing
