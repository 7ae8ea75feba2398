#pragma once
// The native facilities the interface may use besides the seven commands, registered in this
// order: the opener (external links), desktop notifications, native dialogs (the directory
// picker) and the updater (configured, never started). With --automation, also the commands a
// test uses to read and drive the tray menu.

namespace tavrimo::shell {

class Host;

void register_facilities(Host& host);
void register_automation_commands(Host& host);

}  // namespace tavrimo::shell
