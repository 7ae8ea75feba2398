#pragma once
// Desktop notifications through the freedesktop notification service on the session bus.
// Main thread only; the answer arrives later on the main loop.

#include <functional>
#include <string>

#include "core/result.h"

namespace tavrimo::shell {

class Notifier {
 public:
  using Done = std::function<void(Status)>;
  /// Shows a notification; `done` receives the service's error text on refusal.
  void notify(const std::string& title, const std::string& body, Done done);
};

}  // namespace tavrimo::shell
