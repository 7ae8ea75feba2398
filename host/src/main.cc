// The desktop host's executable: everything lives in tavrimo_shell_lib.

#include "shell/run.h"

#if defined(__SANITIZE_ADDRESS__)
// GTK, fontconfig and WebKit keep process-lifetime caches that are never freed; leak reports
// about them would turn every clean exit into a failure.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) { return tavrimo::shell::run(argc, argv); }
