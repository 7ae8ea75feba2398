#pragma once
// Command-line front of tavrimo_backend. `RunCli` returns the process exit status.

#include <string>
#include <vector>

namespace tavrimo::app {

int RunCli(const std::vector<std::string>& args);

}  // namespace tavrimo::app
