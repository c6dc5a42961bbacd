// pellix: rotates the screens of the schedule in the current directory.
#include "host/posix/posix_machine.h"
#include "rotation/run_driver.h"

int main() {
  pellix::posix::PosixMachine machine;
  auto m = machine.machine();
  return pellix::run(m);
}
