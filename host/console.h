#pragma once
// The console services: what standard input and output are (and the width of a
// terminal there), direct console
// output, standard output for redirected screen text, the keys typed between the
// system's steps, and the standard printer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pellix::host {

// What a key typed at the console means to the system.
enum class Key : uint8_t {
  none,          // nothing typed (or, when waiting, no more input to come)
  ordinary,      // any other key
  pause,         // the pause key (Ctrl-NumLock; Ctrl-S on a terminal)
  printer_echo,  // Ctrl-PrtSc (Ctrl-P on a terminal)
  break_key,     // Ctrl-Break (Ctrl-C on a terminal)
  shift_lock,    // a shift, control, alternate, lock or insert key
};

class Console {
 public:
  virtual ~Console() = default;

  virtual bool stdin_is_console() const = 0;
  virtual bool stdout_is_console() const = 0;
  // The width of the terminal on standard output, in columns; empty when standard
  // output is no terminal or the terminal does not say, as on a machine that has
  // no terminal behind its console.
  virtual std::optional<int> terminal_columns() const { return std::nullopt; }
  // Direct console output of one byte, through the display when it is the console.
  virtual void direct_output(uint8_t byte) = 0;
  // Bytes to standard output; false when the write failed. Buffered by the machine
  // and written out by flush_stdout.
  virtual bool write_stdout(const char* data, size_t size) = 0;
  virtual void flush_stdout() = 0;
  // Whether standard error is the very terminal the display is drawn on.
  virtual bool stderr_is_display() const = 0;
  // One line (no line end in `line`) to standard error at once, after standard
  // output has been written out, so that the two keep their order where they
  // meet; a failed write is not reported.
  virtual void write_stderr(std::string_view line) = 0;

  // The next key typed at the console, without echo: Key::none at once when none
  // is waiting, unless `wait`, which waits for one (and still gives Key::none when
  // no key can ever come, as at the end of input).
  virtual Key read_key(bool wait) = 0;
  // Forgets the keys typed ahead.
  virtual void discard_typeahead() = 0;
  // Whether a look for keys that does not wait should ask read_key now: never
  // where no key can ever be typed (standard input is no console), and where the
  // console asks its terminal only now and then, on every so many looks: the
  // run's steps look millions of times a second.
  bool look_for_keys() {
    if (--looks_until_asked_ >= 0) return false;
    looks_until_asked_ = keys_possible_ ? looks_between_asks_ : kNeverAsked;
    return keys_possible_;
  }
  // One byte to the standard printer; false when it could not be written.
  virtual bool print(uint8_t byte) = 0;

 protected:
  // Where no key can come, the count of looks is as good as endless: one
  // decrement a look.
  static constexpr int kNeverAsked = INT32_MAX;
  bool keys_possible_ = true;
  int looks_between_asks_ = 0;  // looks that pass without asking after each that asks
  int looks_until_asked_ = 0;
};

}  // namespace pellix::host
