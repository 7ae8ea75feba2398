#include "shell/main_loop.h"

#include <glib.h>

#include <memory>

namespace tavrimo::shell {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  guarded("dispatched task", [data] { (*static_cast<Task*>(data))(); });
  return G_SOURCE_REMOVE;
}

void destroy_task(gpointer data) {
  // Ownership came from dispatch(); the unique_ptr frees it whether or not it ran.
  std::unique_ptr<Task> owned(static_cast<Task*>(data));
}

}  // namespace

void dispatch(std::function<void()> task) {
  auto owned = std::make_unique<Task>(std::move(task));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, owned.release(), destroy_task);
}

}  // namespace tavrimo::shell
