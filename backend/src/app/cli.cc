/*
 * Turns the command line into one command and a process exit status. RunCli picks the command,
 * ParseFlags collects its options into a map, and the command's function checks the values it
 * needs before it starts its work. Each of these functions reports its own errors on standard
 * error. In the commands written here, 2 stands for refused options or a data directory that
 * cannot be made, and 1 for a failure in the work that follows.
 */
#include "app/cli.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

#include "app/api_key.h"
#include "app/backend_app.h"
#include "app/config_document.h"
#include "app/seed_demo.h"
#include "auth/user_cli.h"
#include "graphql/schema.h"
#include "http/client_address.h"
#include "http/server.h"
#include "objects/object_http.h"
#include "portal/siteverify_client.h"
#include "store/directory_store.h"

#ifndef TAVRIMO_DEFAULT_UI_DIR
// Applies when the build names no folder. Without --ui, ui_dir then stays empty and no static
// files are served.
#define TAVRIMO_DEFAULT_UI_DIR ""
#endif

namespace tavrimo::app {
namespace {

// Defaults are typed out here and not taken from the option structs: the 2 threads, for instance,
// are also BackendOptions::job_workers. Change both together.
constexpr const char* kUsage =
    "usage: tavrimo_backend <command> [options]\n"
    "commands:\n"
    "  serve --data DIR [--listen HOST:PORT] [--ui DIR] [--public-url URL]\n"
    "        [--smtp-relay HOST:PORT] [--mail-from ADDRESS] [--job-workers N] [--virus-db PATH]\n"
    "        [--trusted-proxy IP[,IP…]] [--turnstile-secret-file FILE]\n"
    "        [--turnstile-verify-url URL] [--portal-base HOST]\n"
    "        [--api-key-introspection on|off]\n"
    "                                  run the server (default 127.0.0.1:8787); mail goes\n"
    "                                  to the relay when given, else to DATA/outbox; N threads\n"
    "                                  (default 2) scan, unpack and index files; virus\n"
    "                                  signatures come from ClamAV's folder unless PATH is given;\n"
    "                                  behind a reverse proxy, name it so that X-Forwarded-For\n"
    "                                  from it identifies clients (off by default); public\n"
    "                                  forms use the hosted bot check when FILE holds its\n"
    "                                  secret, else the built-in proof of work; agencies'\n"
    "                                  portals also answer at SLUG.HOST (the interface's\n"
    "                                  VITE_PORTAL_BASE, default portal.tavrimo.example);\n"
    "                                  the public client (API key) may introspect the\n"
    "                                  GraphQL schema only when turned on (staff always may)\n"
    "  config --data DIR --url URL     print the interface's configuration document\n"
    "  seed-demo --data DIR [--password P]\n"
    "                                  create a demo agency and print its sign-in names\n"
    "  tenant add --data DIR --name N --slug S\n"
    "  tenant set-slug --data DIR --tenant ID --slug S\n"
    "                                  change an agency's portal address (checked: unique)\n"
    "  user add --data DIR --tenant ID --email E --roles r1,r2 [--dept-scope d1,d2] [--password "
    "P]\n";

using Flags = std::map<std::string, std::string>;

// Splits at commas and drops empty items: "a,,b," gives a and b, and an empty text gives an empty
// list. White space is kept as part of an item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // After a trailing comma, start equals the size. That is still a valid position for substr,
  // which gives an empty item, and the loop then ends at the break.
  while (start <= text.size()) {
    const auto comma = text.find(',', start);
    const auto item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) out.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

/// Parses "--name value" pairs after the command word. Unknown or valueless flags fail.
std::optional<Flags> ParseFlags(const std::vector<std::string>& args, std::size_t first) {
  Flags flags;
  // Steps by two, so whatever follows a name is its value, even if it begins with "--". In "--data
  // --url x", data becomes "--url", and the parse then fails at "x".
  for (std::size_t i = first; i < args.size(); i += 2) {
    if (!args[i].starts_with("--") || i + 1 >= args.size()) {
      std::cerr << "tavrimo_backend: option " << args[i] << " needs a value\n";
      return std::nullopt;
    }
    // The key is stored without its two dashes. A flag given twice keeps the last value.
    flags[args[i].substr(2)] = args[i + 1];
  }
  return flags;
}

/// A secret kept in a file of its own: the first line, without surrounding white space.
Result<std::string> ReadSecretFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  // A file with no content at all fails here as unreadable, while a first line of only white space
  // gets the "is empty" error below.
  if (!in || !std::getline(in, line)) return Error::IO("cannot read the secret file " + path);
  // getline removes the "\n" but leaves the "\r" of a Windows line ending, so that is trimmed too.
  // For "  key\r", first is 2 and last is 4, and three characters are kept.
  const auto first = line.find_first_not_of(" \t\r");
  const auto last = line.find_last_not_of(" \t\r");
  if (first == std::string::npos)
    return Error::InvalidArgument("the secret file " + path + " is empty");
  return line.substr(first, last - first + 1);
}

// Creates the directory, with missing parents, and accepts one that already exists. By the time it
// returns nullopt the error has been printed, so callers just return 2. The command name is used
// only in the message.
std::optional<std::filesystem::path> DataDir(const Flags& flags, const char* command) {
  auto data = flags.find("data");
  if (data == flags.end()) {
    std::cerr << "tavrimo_backend " << command << ": --data DIR is required\n";
    return std::nullopt;
  }
  // With an error_code the call reports a failure here instead of throwing.
  std::error_code ec;
  std::filesystem::create_directories(data->second, ec);
  if (ec) {
    std::cerr << "tavrimo_backend: cannot create data directory " << data->second << ": "
              << ec.message() << "\n";
    return std::nullopt;
  }
  return std::filesystem::path(data->second);
}

// Works in a fixed order: read and check the options, bind the port, open the backend on the same
// router, then run. A bad option thus ends the command before a port is taken. The backend is
// declared after the server and the router, so it is destroyed before them.
int Serve(const Flags& flags) {
  auto data_dir = DataDir(flags, "serve");
  if (!data_dir) return 2;
  BackendOptions options;
  options.data_dir = *data_dir;
  auto ui = flags.find("ui");
  options.ui_dir = ui != flags.end() ? ui->second : TAVRIMO_DEFAULT_UI_DIR;
  if (auto workers = flags.find("job-workers"); workers != flags.end()) {
    // atoi gives 0 for text that does not start with a number, so "abc" is refused by the same
    // range check as "0".
    const int n = std::atoi(workers->second.c_str());
    if (n < 1 || n > 64) {
      std::cerr << "tavrimo_backend: --job-workers must be 1 to 64\n";
      return 2;
    }
    options.job_workers = n;
  }
  if (auto db = flags.find("virus-db"); db != flags.end()) options.virus_db = db->second;
  if (auto secret = flags.find("turnstile-secret-file"); secret != flags.end()) {
    // Read from a file, not the command line, so that the secret never shows in a process list.
    auto text = ReadSecretFile(secret->second);
    if (!text) {
      std::cerr << "tavrimo_backend: " << text.error().message << "\n";
      return 2;
    }
    options.turnstile_secret = std::move(*text);
  }
  if (auto base = flags.find("portal-base"); base != flags.end())
    options.portal_base = base->second;
  if (auto introspection = flags.find("api-key-introspection"); introspection != flags.end()) {
    // Other words are refused and not read as off, so that a typing mistake is noticed at start.
    if (introspection->second != "on" && introspection->second != "off") {
      std::cerr << "tavrimo_backend: --api-key-introspection takes on or off\n";
      return 2;
    }
    options.api_key_introspection = introspection->second == "on";
  }
  if (auto url = flags.find("turnstile-verify-url"); url != flags.end()) {
    // Parsed only to refuse a bad address at start. The parsed form is dropped and the text itself
    // is passed on.
    if (auto address = portal::ParseVerifyAddress(url->second); !address) {
      std::cerr << "tavrimo_backend: " << address.error().message << "\n";
      return 2;
    }
    options.turnstile_verify_url = url->second;
  }
  MailOptions mail_options;
  if (auto relay = flags.find("smtp-relay"); relay != flags.end())
    mail_options.smtp_relay = relay->second;
  if (auto from = flags.find("mail-from"); from != flags.end()) mail_options.from = from->second;

  http::ServerOptions server_options;
  if (auto proxies = flags.find("trusted-proxy"); proxies != flags.end()) {
    // One entry that is not an IP address stops the start, so a host name cannot be given here.
    // The address is stored as it was written, not in its canonical form.
    for (const auto& address : SplitList(proxies->second)) {
      if (http::CanonicalAddress(address).empty()) {
        std::cerr << "tavrimo_backend: --trusted-proxy takes IP addresses, got \"" << address
                  << "\"\n";
        return 2;
      }
      server_options.trusted_proxies.push_back(address);
    }
  }
  if (auto listen = flags.find("listen"); listen != flags.end()) {
    auto parsed = http::ParseListenAddress(listen->second);
    if (!parsed) {
      std::cerr << "tavrimo_backend: " << parsed.error().message << "\n";
      return 2;
    }
    server_options.host = parsed->first;
    server_options.port = parsed->second;
  }
  const std::string host = server_options.host.find(':') != std::string::npos
                               ? "[" + server_options.host + "]"
                               : server_options.host;
  // Listen first so that a port chosen by the system (":0") is known to the presigned URLs.
  auto router = std::make_shared<http::Router>();
  // The server gets the router while it is still empty. Backend::Open fills that same object
  // further down, which has to be finished before Run.
  http::Server server(server_options, router);
  auto port = server.Listen();
  if (!port) {
    std::cerr << "tavrimo_backend: " << port.error().message << "\n";
    return 1;
  }
  auto public_url = flags.find("public-url");
  options.public_base_url = public_url != flags.end()
                                ? public_url->second
                                : "http://" + host + ":" + std::to_string(*port);
  auto backend = Backend::Open(options, *router, mail_options);
  if (!backend) {
    std::cerr << "tavrimo_backend: " << backend.error().message << "\n";
    return 1;
  }
  // std::endl flushes, so a program that reads this output through a pipe sees the line before Run
  // begins.
  std::cout << "tavrimo_backend listening on http://" << host << ":" << *port << std::endl;
  server.Run(/*handle_signals=*/true);
  (*backend)->Shutdown();
  return 0;
}

int Config(const Flags& flags) {
  auto data_dir = DataDir(flags, "config");
  if (!data_dir) return 2;
  auto url = flags.find("url");
  // Checks only how the address begins; the rest goes into the document as given, apart from
  // trailing slashes.
  if (url == flags.end() ||
      !(url->second.starts_with("http://") || url->second.starts_with("https://"))) {
    std::cerr << "tavrimo_backend config: --url http(s)://HOST:PORT is required\n";
    return 2;
  }
  auto api_key = LoadOrCreateApiKey(*data_dir);
  if (!api_key) {
    std::cerr << "tavrimo_backend: " << api_key.error().message << "\n";
    return 1;
  }
  // The document goes to standard output and errors go to standard error, so the output can be
  // redirected straight into a file.
  std::cout << BuildConfigDocument(*graphql::EmbeddedSchema(), url->second, *api_key).dump(2)
            << "\n";
  return 0;
}

// The password stays unset when the flag is absent, so SeedDemo can tell "none given" from an
// empty one.
int SeedDemoCommand(const Flags& flags) {
  auto data_dir = DataDir(flags, "seed-demo");
  if (!data_dir) return 2;
  std::optional<std::string> password;
  if (auto p = flags.find("password"); p != flags.end()) password = p->second;
  auto report = SeedDemo(*data_dir, password);
  if (!report) {
    std::cerr << "tavrimo_backend seed-demo: " << report.error().message << "\n";
    return 1;
  }
  std::cout << *report;
  return 0;
}

/// `tenant add`, `tenant set-slug` and `user add`: the user pool's commands over the store's
/// directory.
int DirectoryCommand(const std::string& noun, const std::string& verb, const Flags& flags) {
  const std::string command = noun + " " + verb;
  auto data_dir = DataDir(flags, command.c_str());
  if (!data_dir) return 2;
  auto store = store::Store::Open(*data_dir, graphql::EmbeddedSchema());
  if (!store) {
    std::cerr << "tavrimo_backend: " << store.error().message << "\n";
    return 1;
  }
  store::StoreDirectory directory(**store);
  // RunCli lets only three pairs of words through, so the verb need not be tested for "user", and
  // the last return can only be "tenant add". A new verb needs a branch here as well as a place in
  // RunCli's condition.
  if (noun == "user") return auth::RunUserAddCommand(flags, directory, std::cout, std::cerr);
  if (verb == "set-slug")
    return auth::RunTenantSetSlugCommand(flags, directory, std::cout, std::cerr);
  return auth::RunTenantAddCommand(flags, directory, std::cout, std::cerr);
}

}  // namespace

// args[0] is the program name and args[1] the command. Asking for help gives status 0, while
// leaving out the command prints the same text with status 2.
int RunCli(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1] == "--help" || args[1] == "help") {
    std::cerr << kUsage;
    return args.size() < 2 ? 2 : 0;
  }
  const bool directory_verb =
      args.size() > 2 && ((args[1] == "user" && args[2] == "add") ||
                          (args[1] == "tenant" && (args[2] == "add" || args[2] == "set-slug")));
  if (directory_verb) {
    auto flags = ParseFlags(args, 3);
    return flags ? DirectoryCommand(args[1], args[2], *flags) : 2;
  }
  // An unknown verb after "tenant" or "user" is skipped when parsing, so that it is not taken for
  // a bad option. "tenant remove --data d" therefore parses and ends at the "unknown command"
  // message.
  const bool two_words = args.size() >= 3 && (args[1] == "tenant" || args[1] == "user");
  auto flags = ParseFlags(args, two_words ? 3 : 2);
  if (!flags) return 2;
  if (args[1] == "serve") return Serve(*flags);
  if (args[1] == "config") return Config(*flags);
  if (args[1] == "seed-demo") return SeedDemoCommand(*flags);
  std::cerr << "tavrimo_backend: unknown command " << args[1] << "\n" << kUsage;
  return 2;
}

}  // namespace tavrimo::app
