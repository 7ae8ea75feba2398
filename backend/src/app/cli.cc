#include "app/cli.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>

#include "app/backend_app.h"
#include "http/server.h"

#ifndef TAVRIMO_DEFAULT_UI_DIR
#define TAVRIMO_DEFAULT_UI_DIR ""
#endif

namespace tavrimo::app {
namespace {

constexpr const char* kUsage =
    "usage: tavrimo_backend <command> [options]\n"
    "commands:\n"
    "  serve --data DIR [--listen HOST:PORT] [--ui DIR]   run the server (default 127.0.0.1:8787)\n";

/// Parses "--name value" pairs after the command word. Unknown or valueless flags fail.
std::optional<std::map<std::string, std::string>> ParseFlags(const std::vector<std::string>& args,
                                                              std::size_t first) {
  std::map<std::string, std::string> flags;
  for (std::size_t i = first; i < args.size(); i += 2) {
    if (!args[i].starts_with("--") || i + 1 >= args.size()) {
      std::cerr << "tavrimo_backend: option " << args[i] << " needs a value\n";
      return std::nullopt;
    }
    flags[args[i].substr(2)] = args[i + 1];
  }
  return flags;
}

int Serve(const std::map<std::string, std::string>& flags) {
  BackendOptions options;
  auto data = flags.find("data");
  if (data == flags.end()) {
    std::cerr << "tavrimo_backend serve: --data DIR is required\n";
    return 2;
  }
  options.data_dir = data->second;
  std::error_code ec;
  std::filesystem::create_directories(options.data_dir, ec);
  if (ec) {
    std::cerr << "tavrimo_backend: cannot create data directory " << options.data_dir << ": "
              << ec.message() << "\n";
    return 1;
  }
  auto ui = flags.find("ui");
  options.ui_dir = ui != flags.end() ? ui->second : TAVRIMO_DEFAULT_UI_DIR;

  http::ServerOptions server_options;
  if (auto listen = flags.find("listen"); listen != flags.end()) {
    auto parsed = http::ParseListenAddress(listen->second);
    if (!parsed) {
      std::cerr << "tavrimo_backend: " << parsed.error().message << "\n";
      return 2;
    }
    server_options.host = parsed->first;
    server_options.port = parsed->second;
  }
  http::Server server(server_options, BuildRouter(options));
  auto port = server.Listen();
  if (!port) {
    std::cerr << "tavrimo_backend: " << port.error().message << "\n";
    return 1;
  }
  std::cout << "tavrimo_backend listening on http://" << server_options.host << ":" << *port
            << std::endl;
  server.Run(/*handle_signals=*/true);
  return 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1] == "--help" || args[1] == "help") {
    std::cerr << kUsage;
    return args.size() < 2 ? 2 : 0;
  }
  auto flags = ParseFlags(args, 2);
  if (!flags) return 2;
  if (args[1] == "serve") return Serve(*flags);
  std::cerr << "tavrimo_backend: unknown command " << args[1] << "\n" << kUsage;
  return 2;
}

}  // namespace tavrimo::app
