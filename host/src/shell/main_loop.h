#pragma once
// The only road from other threads to the GTK main loop, and the guard that keeps C++
// exceptions from unwinding through GLib callbacks.

#include <exception>
#include <functional>
#include <iostream>

namespace tavrimo::shell {

/// Runs `task` once on the main loop. Safe from any thread; a task that never runs (the loop
/// ended) is still destroyed.
void dispatch(std::function<void()> task);

/// Calls `body` and swallows (after logging) anything it throws. Every GLib callback of ours
/// goes through this.
template <typename Body>
void guarded(const char* where, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    std::cerr << "tavrimo_shell: " << where << ": " << e.what() << "\n";
  } catch (...) {
    std::cerr << "tavrimo_shell: " << where << ": unknown failure\n";
  }
}

}  // namespace tavrimo::shell
