/*
 * Implements the notification, tray and glance commands and registers them together with the
 * watched-folder commands. Each of the three checks its arguments first and replies with the first
 * error, so bad input changes nothing. The registered lambdas hold the Host by reference, so it
 * must outlive them. Success is answered with JSON null.
 */
#include "shell/commands.h"

#include <cassert>

#include "shell/host.h"
#include "shell/tray.h"
#include "shell/watched_commands.h"

namespace tavrimo::shell {
namespace {

using nlohmann::json;

// A duplicate name stops a build with assertions; without them the status is dropped and the first
// handler stays registered.
void add(Host& host, std::string name, CommandHandler handler) {
  Status status = host.dispatcher().add(std::move(name), std::move(handler));
  assert(status.ok() && "command names are registered once");
  (void)status;
}

void shell_notify(Host& host, const CommandArgs& args, CommandReply reply) {
  Result<std::string> title = args.text("title");
  if (!title.ok()) return reply(title.error());
  Result<std::string> body = args.text("body");
  if (!body.ok()) return reply(body.error());
  // deepLink is accepted and not acted on: activating a notification does not navigate.
  Result<std::optional<std::string>> deep_link = args.optional_text("deepLink");
  if (!deep_link.ok()) return reply(deep_link.error());
  // The answer waits for the notifier's status, so the reply is copied into the callback and may
  // outlive this call.
  host.notifier().notify(*title, *body, [reply](Status status) {
    if (status.ok()) {
      reply(json());
    } else {
      reply(status.error());
    }
  });
}

void shell_set_tray(Host& host, const CommandArgs& args, CommandReply reply) {
  Result<std::uint32_t> count = args.u32("count");
  if (!count.ok()) return reply(count.error());
  Result<std::optional<std::string>> tooltip = args.optional_text("tooltip");
  if (!tooltip.ok()) return reply(tooltip.error());
  std::shared_ptr<Tray> tray = host.tray();
  if (!tray) return reply(Error::NotFound("tray not found: main-tray"));
  // An absent tooltip resets the text to the product name instead of keeping the previous one. A
  // failure here returns before the count is touched.
  if (Status status = tray->set_tooltip(tooltip->value_or(std::string(kProductName)));
      !status.ok()) {
    return reply(status.error());
  }
  if (Status status = tray->set_count(*count); !status.ok()) return reply(status.error());
  reply(json());
}

void shell_show_glance(Host& host, const CommandArgs& args, CommandReply reply) {
  Result<std::string> snapshot_json = args.text("snapshotJson");
  if (!snapshot_json.ok()) return reply(snapshot_json.error());
  Result<std::vector<NextDeadline>> next = parse_glance_snapshot(*snapshot_json);
  if (!next.ok()) return reply(next.error());
  std::shared_ptr<Tray> tray = host.tray();
  if (!tray) return reply(Error::NotFound("tray not found: main-tray"));
  // The menu is built before the deadlines are moved away below, and a refused menu leaves the
  // stored deadlines as they were.
  if (Status status = tray->set_menu(build_tray_menu(*next)); !status.ok())
    return reply(status.error());
  {
    // The block ends the lock before the reply runs, so the callback is not called with the mutex
    // held.
    std::lock_guard lock(host.glance_menu().mutex);
    host.glance_menu().next = std::move(*next);
  }
  reply(json());
}

}  // namespace

void register_shell_commands(Host& host) {
  add(host, "shell_notify",
      [&host](const CommandArgs& a, CommandReply r) { shell_notify(host, a, std::move(r)); });
  add(host, "shell_set_tray",
      [&host](const CommandArgs& a, CommandReply r) { shell_set_tray(host, a, std::move(r)); });
  add(host, "shell_show_glance",
      [&host](const CommandArgs& a, CommandReply r) { shell_show_glance(host, a, std::move(r)); });
  register_watched_folder_commands(host);
}

}  // namespace tavrimo::shell
