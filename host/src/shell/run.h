#pragma once
// The host's entry: builds and runs the application, returning its exit status when it ends.

namespace tavrimo::shell {

/// Flags: --automation (accept WebDriver sessions). Exit status 0 on a normal end, 101 when
/// the application context cannot be built; a failure while running aborts the process with
/// "error while running the Tavrimo desktop shell: <text>".
int run(int argc, char** argv);

}  // namespace tavrimo::shell
