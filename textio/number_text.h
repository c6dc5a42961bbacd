#pragma once
// The printed form of a whole number: a sign byte (space or minus), the decimal
// digits without leading zeros, and one space.
#include <cstdint>
#include <string_view>

namespace pellix {

struct NumberText {
  char bytes[12];
  uint8_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

NumberText number_text(int32_t value);

}  // namespace pellix
