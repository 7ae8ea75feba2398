#include "shell/run.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "shell/commands.h"
#include "shell/facilities.h"
#include "shell/host.h"
#include "shell/shared_desk.h"

namespace tavrimo::shell {
namespace {

RunOptions parse_options(int argc, char** argv) {
  RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag(argv[i]);
    if (flag == "--automation") options.automation = true;
    if (flag == "--console") options.console = true;
    if (flag == "--shared-desk") options.shared_desk = true;
  }
  options.shared_desk = options.shared_desk || shared_desk_marked(system_config_dirs(), kAppId);
  return options;
}

}  // namespace

int run(int argc, char** argv) {
  const RunOptions options = parse_options(argc, argv);
  g_set_prgname(std::string(kAppId).c_str());  // names the web view's data directories
  g_set_application_name(std::string(kProductName).c_str());

  // The context (embedded assets, updater configuration, permissions) is built once on a
  // thread of its own with a large stack, and waited for.
  Result<AppContext> context = build_app_context_on_own_thread();
  if (!context.ok()) {
    std::cerr << "error while building the Tavrimo application context: " << context.error().message
              << "\n";
    return 101;
  }

  // The host holds the shared state (GlanceMenu, WatchedFolderState; TrayHandle from setup).
  Host host(std::move(*context), options);
  register_facilities(host);
  register_shell_commands(host);
  if (options.automation) register_automation_commands(host);

  // Options are ours; GApplication would read any left as files to open.
  Status status = host.run_application(1, argv);
  if (!status.ok()) {
    std::cerr << "error while running the Tavrimo desktop shell: " << status.error().message
              << std::endl;
    std::abort();
  }
  return 0;
}

}  // namespace tavrimo::shell
