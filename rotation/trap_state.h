#pragma once
// The error trap's state for the whole run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textio/failure.h"

namespace pellix {

// A failure the run met, for what it says at its end.
struct FailureMet {
  enum class Taken : uint8_t {
    by_trap,          // the error trap took it
    in_trap,          // met in the error trap's steps: the report is not whole
    by_fatal_report,  // not for the trap (at the end, internal, at start)
  };
  ErrorCode code = 0;
  std::string doing;   // what the run was doing, as place_phrase says it
  uint16_t place = 0;  // the place of the step it was met at
  int record = 0;      // the schedule record of that step, as place_record says
  std::string cause;   // what the host said of it, where it says more than the code
  Taken taken = Taken::by_fatal_report;
};

struct TrapState {
  bool installed = false;  // set once, by the run's first step
  bool in_trap = false;    // while set, no failure reaches the error trap
  ErrorCode current = 0;   // the latest failure's code; 0 again at a normal end
  uint16_t place = 0;      // where in the run's own logic the latest step began
  std::vector<FailureMet> met;  // every failure, in the order met
  bool report_written = false;  // the error trap's steps ran to their end
  bool stopped = false;         // the host's stop request ended the run's steps,
  uint16_t stop_place = 0;      // at the step that began here
  // The host's stop request ended a wait that the run went on from (in the error
  // trap's steps, at the program's end, for an entry line still owed): unless a
  // failure came after it, the run ends by the signal, though one came before.
  bool wait_stopped = false;
  size_t failures_before_wait = 0;  // how many failures were met by then
  std::string wait_stopped_doing;   // what the run was doing then, as place_phrase says it

  // The stop request that ended a wait decides how the run ends.
  bool stopped_last() const { return wait_stopped && met.size() == failures_before_wait; }
  bool ended = false;           // the program's end is over; the run only tells of it now
};

}  // namespace pellix
