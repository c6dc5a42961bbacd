#pragma once
// The host's request to stop: SIGTERM or SIGHUP, from a shutdown, a closed
// terminal or a scheduler's time limit. The POSIX machine notes each request
// (which signal came first, and how many came); the run looks at them between
// its steps. A wait that a request must end (a FIFO with no writer or a silent
// one, a reader that takes no more output, the pause key, the closing prompt)
// waits in ppoll with the two signals let through only inside the wait, so that a
// request can never come between the look and the wait and leave the program
// waiting for good.
//
// Why not a handler without SA_RESTART and EINTR everywhere: every call of the
// program (and of the C++ library) would then have to expect EINTR, and a
// request that came just before a blocking call still would not end it.
#include <signal.h>

namespace pellix::posix {

// Catches `signal` (SIGTERM or SIGHUP) as a stop request. SA_RESTART: the
// program's own calls go on as if nothing came; only the waits below end.
void catch_stop_request(int signal);
// Forgets every request noted: a new machine starts without one.
void forget_stop_requests();
// How many requests have come since they were last forgotten.
unsigned stop_requests();
// The count itself, for a look that must cost no call.
const volatile sig_atomic_t* stop_request_count();
// The signal of the first of them; 0 when none has come.
int first_stop_signal();
// "SIGTERM" or "SIGHUP"; "another signal" for any other (none is caught).
const char* stop_signal_name(int signal);

enum class WaitEnd { ready, timed_out, stopped, failed };

// Waits until `fd` has one of `events` (poll's), for at most `timeout_ms` (-1:
// without limit), unless a stop request comes that `seen` does not count yet:
// then `seen` takes it in and the wait ends as stopped. Each request ends one wait
// of each counter, so a caller that goes on after it waits normally again. A
// request held back by the signal mask (a replacement under way) ends nothing
// until it is let through. `failed` leaves errno set; `ready` puts what poll
// reported into `revents` when given.
WaitEnd wait_unless_stopped(int fd, short events, int timeout_ms, unsigned& seen,
                            short* revents = nullptr);

// Waits until `fd` takes bytes again (a reader has made room), unless the host
// has asked to stop: a request ends the wait, and so does one that came before
// it, so that a program asked to stop never waits for a reader. `failed` leaves
// errno set.
WaitEnd wait_for_room(int fd);

// Ends the program by `signal`, as if it had never been caught: its default
// disposition back, the signal let through and raised again, so that the caller
// sees "killed by" it. Returns never; should the signal not end the program, it
// exits with 128 + signal, as a shell reports it.
[[noreturn]] void end_by_signal(int signal);

}  // namespace pellix::posix
