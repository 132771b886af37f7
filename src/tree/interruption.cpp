#include "tree/interruption.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace pakto {

namespace {

// The one piece of state a signal handler may touch.
std::atomic<int> noted_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

constexpr int STOPPING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void note_signal(int signal) {
  int none = 0;
  noted_signal.compare_exchange_strong(none, signal);
}

}  // namespace

void catch_interruptions() {
  struct sigaction action = {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the run goes on to its end by itself
  for (int signal : STOPPING_SIGNALS) {
    struct sigaction before;
    // A signal the process was started to ignore stays ignored, as the
    // shell asks of a program run in the background with nohup.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int interruption() { return noted_signal.load(std::memory_order_relaxed); }

ssize_t read_unless_interrupted(int fd, void* to, std::size_t room) {
  if (interruption() != 0) {
    errno = ECANCELED;  // not EINTR, which a reader would take for "try again"
    return -1;
  }
  return ::read(fd, to, room);
}

void die_of_interruption() {
  int signal = interruption();
  if (signal == 0) return;
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // should the signal not end the process
}

}  // namespace pakto
