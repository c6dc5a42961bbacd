#pragma once
// Termination signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) held back for the life of
// the object, so that an interrupt never leaves a half-replaced file or a stray
// temporary behind; they take effect once it ends.
#include <signal.h>

namespace pellix::posix {

class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, number);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace pellix::posix
