#include <semaphore.h>
#include <signal.h>

#include <cerrno>

#include "platform/stop_request.h"

namespace orvx {
namespace {

// Posting a semaphore is safe inside a signal handler, and wakes the waiter
// whichever thread the signal interrupted.
sem_t g_stop_requested;

void OnStopSignal(int) {
  sem_post(&g_stop_requested);
}

}  // namespace

void WaitForStopRequest() {
  sem_init(&g_stop_requested, 0, 0);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  while (sem_wait(&g_stop_requested) != 0 && errno == EINTR) {
  }
}

}  // namespace orvx
