#pragma once
// The process services: for now the platform's version.
#include <compare>
#include <cstdint>

namespace pellix::host {

struct DosVersion {
  uint8_t major = 5;
  uint8_t minor = 0;
  friend auto operator<=>(DosVersion, DosVersion) = default;
};

class Process {
 public:
  virtual ~Process() = default;
  virtual DosVersion version() const = 0;
};

}  // namespace pellix::host
