#pragma once
// Name → handler map for the commands the page may invoke. Handlers answer through a reply
// callback, synchronously or later (the directory picker answers when the dialog closes).
// Main thread only. Registering a name twice is refused.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"
#include "shell/command_args.h"

namespace tavrimo::shell {

using CommandReply = std::function<void(Result<nlohmann::json>)>;
using CommandHandler = std::function<void(const CommandArgs& args, CommandReply reply)>;

class CommandDispatcher {
 public:
  Status add(std::string name, CommandHandler handler);
  bool has(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

  /// Checks that `args` is an object, then runs the handler. An unknown name, bad arguments and
  /// an exception escaping the handler all answer an error through `reply`, exactly once.
  void invoke(std::string_view name, const nlohmann::json& args, CommandReply reply) const;

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

/// Parses the page's message `{"command": text, "args": object}` and invokes it.
void invoke_message(const CommandDispatcher& dispatcher, std::string_view message_json,
                    CommandReply reply);

/// The text sent back to the page: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
std::string encode_reply(const Result<nlohmann::json>& answer);

}  // namespace tavrimo::shell
