/*
 * Hands argv, program name included, to RunCli, whose result becomes the exit code.
 */
#include <string>
#include <vector>

#include "app/cli.h"

int main(int argc, char** argv) {
  return tavrimo::app::RunCli(std::vector<std::string>(argv, argv + argc));
}
