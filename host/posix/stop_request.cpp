/*
 * Counts stop signals in a handler and lets a wait on a descriptor end when a new one comes. The
 * handler only records; a caller keeps the count it has seen, and a wait that finds another count
 * updates it and reports the stop. The signals stay blocked from that comparison until ppoll, so
 * that no request slips in between.
 */
#include "host/posix/stop_request.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace pellix::posix {

namespace {

// Written by the handler only; the two signals never interrupt each other's
// handler (each blocks the other while it runs).
volatile sig_atomic_t requests = 0;
volatile sig_atomic_t first_signal = 0;

void note_request(int signal) {
  if (first_signal == 0) first_signal = signal;
  requests = requests + 1;
}

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

void catch_stop_request(int signal) {
  struct sigaction note {};
  note.sa_handler = note_request;
  // Other interrupted calls may restart, but ppoll gives EINTR whatever this flag says.
  note.sa_flags = SA_RESTART;
  note.sa_mask = stop_signals();
  sigaction(signal, &note, nullptr);
}

void forget_stop_requests() {
  requests = 0;
  first_signal = 0;
}

unsigned stop_requests() { return static_cast<unsigned>(requests); }

const volatile sig_atomic_t* stop_request_count() { return &requests; }

int first_stop_signal() { return first_signal; }

const char* stop_signal_name(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "another signal";
  }
}

WaitEnd wait_unless_stopped(int fd, short events, int timeout_ms, unsigned& seen,
                            short* revents) {
  const sigset_t stops = stop_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  const int64_t deadline = timeout_ms < 0 ? 0 : now_ms() + timeout_ms;
  WaitEnd end = WaitEnd::failed;
  for (;;) {
    // With the signals held, a request either has come (and is seen here) or
    // comes inside ppoll, which it then interrupts.
    if (stop_requests() != seen) {
      seen = stop_requests();
      end = WaitEnd::stopped;
      break;
    }
    timespec limit{};
    if (timeout_ms >= 0) {
      const int64_t left = deadline - now_ms();
      // A timeout of 0 passes this test, so the descriptor is still polled once.
      if (left <= 0 && timeout_ms > 0) {
        end = WaitEnd::timed_out;
        break;
      }
      // With 1500 ms left this gives 1 s and 500,000,000 ns.
      limit.tv_sec = left > 0 ? left / 1000 : 0;
      limit.tv_nsec = left > 0 ? (left % 1000) * 1'000'000 : 0;
    }
    pollfd watch{fd, events, 0};
    const int n = ppoll(&watch, 1, timeout_ms < 0 ? nullptr : &limit, &before);
    if (n > 0) {
      if (revents != nullptr) *revents = watch.revents;
      end = WaitEnd::ready;
      break;
    }
    if (n == 0) {
      end = WaitEnd::timed_out;
      break;
    }
    // After EINTR the loop compares the counts again and works out the time left from the same
    // deadline.
    if (errno != EINTR) break;
  }
  // Restoring the mask may run a held handler; the caller still gets the errno of ppoll.
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return end;
}

WaitEnd wait_for_room(int fd) {
  unsigned none = 0;  // counts no request as seen: every one ends the wait
  return wait_unless_stopped(fd, POLLOUT, -1, none);
}

void end_by_signal(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // Blocked, the signal would only stay pending and raise would return.
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // Reached only if the signal did not end the process; SIGTERM, 15, gives 143.
  _exit(128 + signal);
}

}  // namespace pellix::posix
