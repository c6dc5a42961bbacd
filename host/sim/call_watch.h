#pragma once
// A test's watch over the simulated machine's files, process and console: told of
// every call, so that it can end a system that spins (by throwing, before the call
// is carried out), and of each call a fault can hit, with the numbers the faults
// count it by, before it is carried out, so that it can note where the system
// stood at that call and arm a fault for exactly that call in a later run.
#include <cstdint>
#include <optional>
#include <string>

#include "host/files.h"

namespace pellix::sim {

enum class Call : uint8_t;
enum class ProcessCall : uint8_t;

// A call of the file services that a fault can hit.
struct FileCallNote {
  Call call;
  const std::string& line;  // its line in the trace
  // Its number among the calls a fault can hit, and for a write that carries
  // bytes among those, from 1 at the machine's start: the `nth` of a fault armed
  // before the first call, for every call or for short writes.
  int nth = 0;
  int nth_with_bytes = 0;                   // 0 for any other call
  uint16_t handle = 0;                      // a call on a handle
  const uint8_t* data = nullptr;            // a write's bytes
  uint16_t count = 0;                       // a read's or write's count
  std::optional<host::Access> access = {};  // an open's
};

// A process call that a counted fault can hit.
struct ProcessCallNote {
  ProcessCall call;
  const std::string& line;
  int nth = 0;  // among the calls of its kind from the machine's start, from 1
};

class CallWatch {
 public:
  virtual ~CallWatch() = default;
  // Every call of the three services, those no fault can hit too.
  virtual void any_call() {}
  virtual void file_call(const FileCallNote&) {}
  // The file call last told of is refused, with an error or a critical error.
  virtual void file_refused() {}
  virtual void process_call(const ProcessCallNote&) {}
};

}  // namespace pellix::sim
