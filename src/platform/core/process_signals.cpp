/*
 * Blocks the termination signals for the process and waits for them on one detached thread, which
 * logs each and posts a quit.
 */
#include "platform/core/process_signals.h"

#include <pthread.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/log.h"

namespace engine {

namespace {
const char* SignalName(int _signal) {
  switch (_signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    default:
      return "a signal";
  }
}
}  // namespace

void RouteProcessSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  // Threads started later inherit the mask, so only the waiting thread below ever sees them.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // The set is captured by copy because the thread outlives this call.
  std::thread([set] {
    for (;;) {
      int received = 0;
      // sigwait returns an error number on failure, in which case nothing was received.
      if (sigwait(&set, &received) != 0) continue;
      Debug::Log(std::string(SignalName(received)) + " received: quitting as a window close does");
      // Posted, so Quit does not run on this waiting thread.
      MainThread::Post([] { Application::Quit(0); });
    }
  }).detach();
}

}  // namespace engine
