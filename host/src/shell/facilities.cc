/*
 * Adds the opener, the directory picker and the tray automation commands to the host's dispatcher,
 * and records facility names on the host. The opener and the picker answer later: the reply moves
 * to the heap, its raw pointer travels as GLib user data, and the completion callback takes
 * ownership back and answers. The automation commands reply before they return.
 */
#include "shell/facilities.h"

#include <cassert>
#include <iostream>
#include <memory>

#include "shell/host.h"
#include "shell/main_loop.h"
#include "shell/opener_rules.h"
#include "shell/tray.h"

namespace tavrimo::shell {
namespace {

using nlohmann::json;

void add(Host& host, std::string name, CommandHandler handler) {
  Status status = host.dispatcher().add(std::move(name), std::move(handler));
  assert(status.ok() && "command names are registered once");
  (void)status;
}

void on_uri_launched(GObject*, GAsyncResult* result, gpointer data) {
  // Takes back the pointer released at launch, so the reply is freed when this callback returns,
  // whichever branch answered.
  std::unique_ptr<CommandReply> reply(static_cast<CommandReply*>(data));
  guarded("opener answer", [&] {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &error) == FALSE) {
      // The message is copied because freeing the error also frees its text.
      std::string message = error != nullptr ? error->message : "cannot open the address";
      if (error != nullptr) g_error_free(error);
      (*reply)(Error::IO(message));
      return;
    }
    (*reply)(json());
  });
}

void register_opener(Host& host) {
  host.add_facility("opener");
  add(host, "opener_open_url", [](const CommandArgs& args, CommandReply reply) {
    Result<std::string> url = args.text("url");
    if (!url.ok()) return reply(url.error());
    // The page's click script filters schemes too, but this command can be invoked with any text,
    // so the host decides for itself.
    if (!is_external_url(*url))
      return reply(Error::Forbidden("only http, https, mailto and tel addresses are opened"));
    // The C callback can carry just a raw pointer. Releasing it in the call hands ownership to
    // on_uri_launched.
    auto pending = std::make_unique<CommandReply>(std::move(reply));
    g_app_info_launch_default_for_uri_async(url->c_str(), nullptr, nullptr, on_uri_launched,
                                            pending.release());
  });
}

struct PickerRequest {
  CommandReply reply;
};

void on_picker_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PickerRequest> request(static_cast<PickerRequest*>(data));
  guarded("directory picker", [&] {
    // The answer stays null unless a folder was accepted, so closing or cancelling the dialog is a
    // successful null answer and not an error.
    json answer;
    if (response == GTK_RESPONSE_ACCEPT) {
      char* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
      if (folder != nullptr) answer = folder;
      g_free(folder);
    }
    request->reply(std::move(answer));
  });
  // Drops the reference that gtk_file_chooser_native_new returned. GTK does not own native
  // dialogs, so this reference kept the dialog alive while it was open, and it must not go before
  // the response.
  g_object_unref(dialog);
}

void register_dialogs(Host& host) {
  host.add_facility("dialog");
  add(host, "dialog_pick_directory", [&host](const CommandArgs& args, CommandReply reply) {
    Result<std::optional<std::string>> title = args.optional_text("title");
    if (!title.ok()) return reply(title.error());
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title->value_or("Choose a folder").c_str(), host.find_window(kMainWindowLabel),
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The command returns while the dialog is still open, so the reply must live on the heap until
    // the response handler frees it.
    auto request = std::make_unique<PickerRequest>(PickerRequest{std::move(reply)});
    g_signal_connect(dialog, "response", G_CALLBACK(on_picker_response), request.release());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
}

}  // namespace

void register_facilities(Host& host) {
  register_opener(host);
  // Notifications need no page-side command of their own: shell_notify uses the service.
  host.add_facility("notification");
  register_dialogs(host);
  // The updater is configured (AppContext::updater) and never started by anything here.
  host.add_facility("updater");
}

void register_automation_commands(Host& host) {
  add(host, "automation_tray_state", [&host](const CommandArgs&, CommandReply reply) {
    std::shared_ptr<Tray> tray = host.tray();
    if (!tray) return reply(Error::NotFound("tray not found: main-tray"));
    json menu = json::array();
    for (const TrayMenuEntry& entry : tray->menu()) {
      // Separators carry neither id nor text, so a reader of the list has to test for the
      // separator key first.
      menu.push_back(entry.is_separator() ? json{{"separator", true}}
                                          : json{{"id", entry.id}, {"text", entry.text}});
    }
    reply(json{{"menu", menu}, {"tooltip", tray->tooltip()}, {"title", tray->title()}});
  });
  add(host, "automation_choose_tray_item", [&host](const CommandArgs& args, CommandReply reply) {
    Result<std::string> id = args.text("id");
    if (!id.ok()) return reply(id.error());
    // The null answer says that the choice is accepted for later handling; the id is not compared
    // with the tray's current menu here.
    reply(json());
    // After the answer, as a real menu click would arrive: "quit" ends the loop.
    dispatch([&host, menu_id = *id] { host.handle_menu_choice(menu_id); });
  });
}

}  // namespace tavrimo::shell
