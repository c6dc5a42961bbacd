#pragma once
// The process services, shaped after the DOS machine's: the version, the program's
// environment block, loading and executing a child program, the file-name parse
// that fills a file control block, the program's memory block and a small block,
// interrupt vectors, and the control-break check. Results carry the platform's own
// error numbers.
#include <array>
#include <compare>
#include <cstddef>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace pellix::host {

struct DosVersion {
  uint8_t major = 5;
  uint8_t minor = 0;
  friend auto operator<=>(DosVersion, DosVersion) = default;
};

// The 16 bytes of an unopened file control block that the parse service fills:
// drive (0 default, 1 A:), the name in 8 bytes and the extension in 3, blank-padded,
// and 4 bytes the parse leaves as they were.
struct FileControlBlock {
  std::array<uint8_t, 16> bytes{};
  friend bool operator==(const FileControlBlock&, const FileControlBlock&) = default;
};

// The command tail: a length byte, the characters, a carriage return; 129 bytes.
struct CommandTail {
  std::array<uint8_t, 129> bytes{};
  uint8_t length() const { return bytes[0]; }
  std::string text() const { return std::string(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]); }
};

// The parameter block of load and execute.
struct LoadRequest {
  uint16_t environment = 0;  // 0: the child gets a copy of the program's environment
  CommandTail tail;
  FileControlBlock first;
  FileControlBlock second;
};

// Parse file name control flags and results.
namespace parse_flag {
inline constexpr uint8_t skip_separators = 0x01;
inline constexpr uint8_t keep_drive = 0x02;
inline constexpr uint8_t keep_name = 0x04;
inline constexpr uint8_t keep_extension = 0x08;
}  // namespace parse_flag
namespace parse_result {
inline constexpr uint8_t plain = 0x00;
inline constexpr uint8_t wildcards = 0x01;
inline constexpr uint8_t bad_drive = 0xFF;
}  // namespace parse_result

// Why a program could not be started, as the host says it.
struct StartFailure {
  std::string program;  // the program's name on the host, as it was tried
  std::string reason;   // "No such file or directory"
};

// Memory sizes are in paragraphs of 16 bytes.
struct MemoryOutcome {
  uint16_t error = 0;        // 0, 7 memory-control blocks damaged, 8 not enough memory
  uint32_t available = 0;    // with 8: the largest size that could be had
};

using Vector = uint32_t;  // a handler's address, segment:offset

// What a vector holds before anyone sets it, on both machines: recognisable apart.
inline constexpr Vector original_vector(uint8_t number) { return 0xF000'0000u | number << 8; }

// The interrupts the system hooks.
namespace interrupt {
inline constexpr uint8_t divide_error = 0x00;
inline constexpr uint8_t overflow = 0x04;
inline constexpr uint8_t timer = 0x08;
inline constexpr uint8_t keyboard = 0x09;
inline constexpr uint8_t timer_tick = 0x1C;
inline constexpr uint8_t control_break = 0x23;
inline constexpr uint8_t critical_error = 0x24;
// Those of the arithmetic support.
inline constexpr uint8_t arithmetic_first = 0x34;
inline constexpr uint8_t arithmetic_last = 0x3D;
}  // namespace interrupt

class Process {
 public:
  virtual ~Process() = default;

  virtual DosVersion version() const = 0;

  // The program's environment block: its entries in order, each "NAME=value".
  virtual std::vector<std::string> environment() = 0;

  // Loads and executes the program at `path` and waits until it has ended. Gives 0,
  // or the platform's error when it could not be started (2, 5, 8, 11, ...).
  virtual uint16_t execute(const std::string& path, const LoadRequest& request) = 0;
  // Why the latest execute could not start its program; both texts empty after one
  // that started it.
  virtual StartFailure start_failure() = 0;

  // Parses a file name from `text` at `position` into `block`, moving `position`
  // past what was taken. Gives a parse_result.
  virtual uint8_t parse_file_name(const std::string& text, size_t& position, uint8_t control,
                                  FileControlBlock& block) = 0;

  // The program's memory block.
  virtual uint32_t memory_block_size() = 0;
  virtual MemoryOutcome resize_memory_block(uint32_t paragraphs) = 0;
  // A small block of its own; allocate gives 0 or 8.
  virtual uint16_t allocate_block(uint32_t paragraphs) = 0;
  virtual void free_block() = 0;

  virtual Vector get_vector(uint8_t number) = 0;
  virtual void set_vector(uint8_t number, Vector handler) = 0;

  virtual bool break_check() = 0;
  virtual void set_break_check(bool on) = 0;

  // Whether the host has asked the program to stop (on POSIX: SIGTERM or SIGHUP,
  // from a shutdown, a closed terminal or a scheduler's time limit).
  virtual bool stop_requested() = 0;
  // What asked the program to stop, as the host names it ("SIGTERM"); empty
  // while nothing has.
  virtual std::string stop_cause() = 0;
  // A flag the host sets when a request comes, so that the run's steps, millions a
  // second, look at it and ask stop_requested only once it is set. A host that
  // keeps no such flag leaves one that is always set: every look asks.
  const volatile std::sig_atomic_t* stop_flag() const { return stop_flag_; }

 protected:
  static inline const volatile std::sig_atomic_t kAlwaysAsk = 1;
  const volatile std::sig_atomic_t* stop_flag_ = &kAlwaysAsk;
};

}  // namespace pellix::host
