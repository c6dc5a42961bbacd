/*
 * Swaps the system's interrupt handlers in and out of the vector table, together with the
 * control-break setting and a small memory block. take_over saves what it finds before replacing
 * it, and the smaller steps undo and redo this around a command. An entry in earlier_ counts only
 * while taken_ marks its number.
 */
#include "textio/system_hooks.h"

namespace pellix {

namespace {
namespace irq = host::interrupt;
constexpr std::array<uint8_t, 3> kKeyboardAndTimer{irq::keyboard, irq::timer, irq::timer_tick};
constexpr std::array<uint8_t, 3> kErrorHandlers{irq::divide_error, irq::overflow,
                                                irq::critical_error};
}  // namespace

// Remembers the vector in force, to which the system's handler passes on what it
// does not handle and which is put back when the system steps aside.
void SystemHooks::install(uint8_t number) {
  // Reads the old vector before replacing it. A number already taken has to pass through
  // put_back_vectors first, or the system's own handler would be saved as the earlier one.
  earlier_[number] = process_.get_vector(number);
  taken_[number] = true;
  process_.set_vector(number, system_handler(number));
}

bool SystemHooks::take_over() {
  // A failed allocation does not stop the takeover; only the result reports it.
  const bool reserve = allocate_reserve();
  user_break_ = process_.break_check();
  process_.set_break_check(false);
  install_arithmetic_support();
  install_keyboard_and_timer();
  for (const uint8_t number : kErrorHandlers) install(number);
  install(irq::control_break);
  installed_ = true;
  return reserve;
}

void SystemHooks::give_up_reserve() {
  if (!reserve_held_) return;
  process_.free_block();
  reserve_held_ = false;
}

bool SystemHooks::allocate_reserve() {
  reserve_held_ = process_.allocate_block(kReserveParagraphs) == 0;
  return reserve_held_;
}

void SystemHooks::restore_break_setting() { process_.set_break_check(user_break_); }

void SystemHooks::put_back_vectors() {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int number = 0; number < 256; ++number) {
    if (!taken_[number]) continue;
    process_.set_vector(static_cast<uint8_t>(number), earlier_[number]);
    taken_[number] = false;
  }
}

void SystemHooks::install_arithmetic_support() {
  for (int number = irq::arithmetic_first; number <= irq::arithmetic_last; ++number) {
    install(static_cast<uint8_t>(number));
  }
}

void SystemHooks::install_keyboard_and_timer() {
  for (const uint8_t number : kKeyboardAndTimer) install(number);
}

void SystemHooks::install_error_handlers_and_break_off() {
  for (const uint8_t number : kErrorHandlers) install(number);
  install(irq::control_break);
  // Reads the setting anew, so a change made since restore_break_setting is kept for the next
  // restore.
  user_break_ = process_.break_check();
  process_.set_break_check(false);
}

void SystemHooks::give_back() {
  if (!installed_) return;
  process_.set_break_check(user_break_);
  put_back_vectors();
}

}  // namespace pellix
