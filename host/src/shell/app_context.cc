/*
 * Builds the application context and can do so on a thread of its own with a chosen stack size.
 * The caller's thread hands the new one a pointer to a job on its stack, waits for the join, and
 * then takes the result out. Failures, thrown exceptions included, come back as errors in the
 * Result.
 */
#include "shell/app_context.h"

#include <pthread.h>

#include <cstring>
#include <optional>

#include "shell/embedded_assets.h"

namespace tavrimo::shell {

Result<AppContext> build_app_context() {
  auto assets = std::make_shared<const AssetSet>(embedded_assets());
  // Decoding the entry document once proves the embedded set is intact before a window opens.
  Result<std::string> index = assets->decode("index.html");
  if (!index.ok()) return index.error();
  AppContext context;
  context.assets = std::move(assets);
  context.window_commands = {"shell_notify",
                             "shell_set_tray",
                             "shell_show_glance",
                             "shell_set_watched_folder",
                             "shell_clear_watched_folder",
                             "shell_watched_folder",
                             "shell_read_watched_file"};
  return context;
}

namespace {

// The optional is empty until the thread stores a value or an error; Result has no default
// constructor.
struct BuildJob {
  std::optional<Result<AppContext>> result;
};

// An exception leaving a thread's start function would end the process, so each one is turned into
// an error here.
void* build_job(void* data) {
  auto* job = static_cast<BuildJob*>(data);
  try {
    job->result.emplace(build_app_context());
  } catch (const std::exception& e) {
    job->result.emplace(Error::Internal(e.what()));
  } catch (...) {
    job->result.emplace(Error::Internal("unknown failure"));
  }
  return nullptr;
}

}  // namespace

Result<AppContext> build_app_context_on_own_thread() {
  constexpr size_t kStackBytes = size_t{8} * 1024 * 1024;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, kStackBytes);
  BuildJob job;
  pthread_t thread{};
  // pthread calls return their error number, so one variable carries the first failure past the
  // attribute clean-up.
  if (error == 0) error = pthread_create(&thread, &attributes, build_job, &job);
  // The attributes matter only at creation; destroying them leaves the running thread untouched.
  pthread_attr_destroy(&attributes);
  if (error != 0)
    return Error::Internal(std::string("cannot start the context thread: ") + std::strerror(error));
  // job must outlive the thread that writes to it, and the join also makes its result visible
  // here.
  error = pthread_join(thread, nullptr);
  if (error != 0)
    return Error::Internal(std::string("cannot join the context thread: ") + std::strerror(error));
  if (!job.result) return Error::Internal("the context thread produced nothing");
  return std::move(*job.result);
}

}  // namespace tavrimo::shell
