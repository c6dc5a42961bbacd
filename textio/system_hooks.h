#pragma once
// The interrupt vectors, the control-break setting and the memory reserve that the
// system takes over while its own steps run, and gives back around every command
// and at its end.
#include <array>
#include <cstdint>

#include "host/process.h"

namespace pellix {

// The address of the system's own handler for an interrupt.
inline constexpr host::Vector system_handler(uint8_t number) { return 0x5E110000u | number; }

inline constexpr uint32_t kReserveParagraphs = 16;  // 256 bytes

class SystemHooks {
 public:
  explicit SystemHooks(host::Process& process) : process_(process) {}

  // At the start: the reserve allocated (false when it cannot be), the user's
  // break setting saved and checking switched off, the handlers installed.
  bool take_over();

  // Around a command, in the order the command runner calls them.
  void give_up_reserve();
  void restore_break_setting();
  void put_back_vectors();
  void install_arithmetic_support();
  void install_keyboard_and_timer();
  void install_error_handlers_and_break_off();
  bool allocate_reserve();

  // At the end of the program: the break setting and every vector given back.
  void give_back();

  bool installed() const { return installed_; }

 private:
  void install(uint8_t number);

  host::Process& process_;
  std::array<host::Vector, 256> earlier_{};
  std::array<bool, 256> taken_{};
  bool installed_ = false;
  bool user_break_ = true;
  bool reserve_held_ = false;
};

}  // namespace pellix
