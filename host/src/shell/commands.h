#pragma once
// The seven commands the interface may call (shell_*). Each checks its arguments before its own
// code runs and answers null, a value or a plain failure text.

namespace tavrimo::shell {

class Host;

/// Registers shell_notify, shell_set_tray, shell_show_glance and the watched-folder commands.
void register_shell_commands(Host& host);

}  // namespace tavrimo::shell
