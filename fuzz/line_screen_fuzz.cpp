// The line writer and the text screen on arbitrary streams of operations, on a
// simulated display whose kind, mode and cursor the input chooses.
//
// Input: four bytes of set-up (display, the display's cursor row and column, flags:
// bit 0 standard output redirected, bit 1 printer echo), then operations:
//   T n <n bytes> s   write a text item; s ',' comma, ';' semicolon, else line end
//   N <2 bytes> s     write a 16-bit number item (little-endian)
//   L <4 bytes> s     write a 32-bit number item
//   P r c m           place cursor (signed bytes; m bit 0 omits the row, bit 1 the column)
//   W t b             set scrolling window (signed bytes)      w   the window to rows 1 to R
//   K f b o m         set colours (signed bytes; m bits 0-2 give f, b, o)
//   C m               clear screen with mode m (signed byte)   c   clear without a mode
//   X b               write character b
//   any other byte    write that character
//
// After every operation:
// - the cursor lies inside the grid (row 1 to R, column 1 to W+1), on a row of the
//   scrolling window or on row R, and the window lies inside the grid;
// - an operation of the screen raises only 5, exactly when an argument is out of
//   range, and then changes nothing; a write raises nothing;
// - cells: a row outside the scrolling window (before and after the operation) is
//   untouched, with these exceptions, which are the only ways the system itself
//   reaches such a row: clear with mode 0 blanks every row; clear without a mode
//   (also the byte 12 in a write) blanks row R; a write that starts with the cursor
//   on row R (only place cursor takes it there) may change row R. An operation that
//   sets the display mode (the first one on a display whose mode is replaced) blanks
//   everything and is exempt. Redirected writes change no cell; once the display
//   is in use, place cursor, set colours and set scrolling window change no cell;
// - the cursor, window and attribute are where each screen operation puts them;
// - the line writer: after a line end the column is 1, after a comma the position
//   is at the start of a print zone, and an item of at most W bytes of code 32 or
//   above followed by a semicolon lies whole on one row, ending at the cursor.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/sim/sim_console.h"
#include "host/sim/sim_video.h"
#include "textio/failure.h"
#include "textio/line_writer.h"
#include "textio/screen_target.h"
#include "textio/text_screen.h"

using namespace pellix;
using fuzz::check;
using host::Adapter;
using host::Cell;
using host::CursorPos;

namespace {

struct Display {
  Adapter adapter;
  host::VideoMode mode;
};

// Displays a PC can report: kept text modes and modes the screen replaces.
constexpr Display kDisplays[] = {
    {Adapter::vga, {3, true, 80, 25}},        {Adapter::vga, {1, true, 40, 25}},
    {Adapter::vga, {3, true, 80, 43}},        {Adapter::vga, {3, true, 80, 50}},
    {Adapter::ega, {3, true, 80, 43}},        {Adapter::cga, {3, true, 80, 25}},
    {Adapter::monochrome, {7, true, 80, 25}}, {Adapter::vga, {0x12, false, 80, 30}},
    {Adapter::vga, {3, true, 80, 28}},        {Adapter::cga, {4, false, 40, 25}},
    {Adapter::ega, {3, true, 80, 50}},        {Adapter::vga, {0x23, true, 132, 25}},
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int small() { return static_cast<int8_t>(byte()); }
  std::string text(size_t n) {
    n = std::min(n, size_ - at_);
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }
  uint32_t word(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t{byte()} << (8 * i);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

Separator separator_of(uint8_t b) {
  return b == ',' ? Separator::comma : b == ';' ? Separator::semicolon : Separator::line_end;
}

std::string number_text_of(int64_t v) {
  return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " ";
}

struct State {
  std::vector<Cell> cells;
  int columns = 0;
  int rows = 0;
  CursorPos cursor;
  int top = 0;
  int bottom = 0;
  uint8_t attribute = 0;
  size_t mode_sets = 0;
};

enum class Kind { write, place, window, colours, clear };

// One operation as the checks see it.
struct Operation {
  Kind kind = Kind::write;
  bool valid = true;                   // every argument in range
  std::optional<int> a, b, c;          // the arguments given
  bool all_window = false;             // set scrolling window without arguments
  std::string bytes;                   // a write: the text, the number text or the character
  std::optional<Separator> separator;  // a write through the line writer
  std::optional<int32_t> number;       // a number item
  bool short_number = false;           // ... of 16 bits
  bool plain_item = false;             // at most W bytes, all of code 32 or above
};

class Harness {
 public:
  Harness(const Display& display, CursorPos display_cursor, uint8_t flags)
      : screen_(set_up(display, display_cursor, flags), console_),
        target_(screen_),
        writer_(target_) {
    screen_.set_printer_echo((flags & 2) != 0);
  }

  void run(Input& in) {
    read_state(before_);
    while (!in.empty()) {
      step(read_operation(in), before_, after_);
      std::swap(before_, after_);  // what one operation left, the next one starts from
    }
  }

 private:
  host::Video& set_up(const Display& display, CursorPos display_cursor, uint8_t flags) {
    video_.configure(display.adapter, display.mode);
    video_.place_display_cursor(display_cursor);
    console_.stdout_console = (flags & 1) == 0;
    // A pattern unlike a blank cell, so that a cell the system touches mostly shows.
    host::DisplayMemory& m = video_.memory();
    for (int r = 1; r <= m.rows(); ++r)
      for (int c = 1; c <= m.columns(); ++c)
        m.at(r, c) = Cell{static_cast<uint8_t>('a' + (r * 3 + c) % 26), 0xC5};
    return video_;
  }

  Operation read_operation(Input& in) {
    Operation op;
    const uint8_t code = in.byte();
    switch (code) {
      case 'T': {
        op.bytes = in.text(in.byte());
        op.separator = separator_of(in.byte());
        break;
      }
      case 'N':
        op.number = static_cast<int16_t>(in.word(2));
        op.short_number = true;
        op.bytes = number_text_of(*op.number);
        op.separator = separator_of(in.byte());
        break;
      case 'L':
        op.number = static_cast<int32_t>(in.word(4));
        op.bytes = number_text_of(*op.number);
        op.separator = separator_of(in.byte());
        break;
      case 'P': {
        op.kind = Kind::place;
        const int row = in.small(), column = in.small(), omit = in.byte();
        if (!(omit & 1)) op.a = row;
        if (!(omit & 2)) op.b = column;
        break;
      }
      case 'W':
        op.kind = Kind::window;
        op.a = in.small();
        op.b = in.small();
        break;
      case 'w':
        op.kind = Kind::window;
        op.all_window = true;
        break;
      case 'K': {
        op.kind = Kind::colours;
        const int f = in.small(), b = in.small(), o = in.small(), given = in.byte();
        if (given & 1) op.a = f;
        if (given & 2) op.b = b;
        if (given & 4) op.c = o;
        break;
      }
      case 'C':
        op.kind = Kind::clear;
        op.a = in.small();
        break;
      case 'c':
        op.kind = Kind::clear;
        break;
      case 'X':
        op.bytes = std::string(1, static_cast<char>(in.byte()));
        break;
      default:
        op.bytes = std::string(1, static_cast<char>(code));
        break;
    }
    if (op.separator && op.kind == Kind::write) {
      op.plain_item = op.bytes.size() <= static_cast<size_t>(screen_.width());
      for (const char ch : op.bytes) op.plain_item &= static_cast<uint8_t>(ch) >= 32;
    }
    op.valid = in_range(op);
    return op;
  }

  bool in_range(const Operation& op) const {
    const auto within = [](const std::optional<int>& v, int low, int high) {
      return !v || (*v >= low && *v <= high);
    };
    const int rows = screen_.rows();
    switch (op.kind) {
      case Kind::write:
        return true;
      case Kind::place:
        return (!op.a || (*op.a >= 1 &&
                          ((*op.a >= screen_.window_top() && *op.a <= screen_.window_bottom()) ||
                           *op.a == rows))) &&
               within(op.b, 1, screen_.width());
      case Kind::window:
        return op.all_window || screen_.redirected() ||
               (*op.a >= 1 && *op.a <= *op.b && *op.b <= rows);
      case Kind::colours:
        return (op.a || op.b || op.c) && within(op.a, 0, 31) && within(op.b, 0, 15) &&
               within(op.c, 0, 15);
      case Kind::clear:
        return within(op.a, 0, 2);
    }
    return false;
  }

  void read_state(State& s) const {
    video_.cells().copy_cells(s.cells);
    s.columns = video_.cells().columns();
    s.rows = video_.cells().rows();
    s.cursor = screen_.cursor();
    s.top = screen_.window_top();
    s.bottom = screen_.window_bottom();
    s.attribute = screen_.text_attribute();
    s.mode_sets = video_.mode_sets.size();
  }

  void perform(const Operation& op) {
    switch (op.kind) {
      case Kind::write:
        if (op.number && op.short_number) {
          writer_.write(static_cast<int16_t>(*op.number), *op.separator);
        } else if (op.number) {
          writer_.write(*op.number, *op.separator);
        } else if (op.separator) {
          writer_.write(op.bytes, *op.separator);
        } else {
          screen_.write_char(static_cast<uint8_t>(op.bytes[0]));
        }
        break;
      case Kind::place:
        screen_.place_cursor(op.a, op.b);
        break;
      case Kind::window:
        if (op.all_window) {
          screen_.set_window();
        } else {
          screen_.set_window(*op.a, *op.b);
        }
        break;
      case Kind::colours:
        screen_.set_colours(op.a, op.b, op.c);
        break;
      case Kind::clear:
        screen_.clear(op.a);
        break;
    }
  }

  void step(const Operation& op, const State& before, State& after) {
    was_started_ = started_;
    std::optional<ErrorCode> raised;
    try {
      perform(op);
    } catch (const Failure& failure) {
      raised = failure.code;
    }
    read_state(after);

    check_geometry(after);
    if (raised) {
      check(op.kind != Kind::write, "a write to the screen raises nothing");
      check(*raised == code::illegal_function_call, "a screen operation raises only 5");
      check(!op.valid, "an operation with arguments in range raises nothing");
      check(same_cells(after, before) && after.cursor == before.cursor && after.top == before.top &&
                after.bottom == before.bottom && after.attribute == before.attribute &&
                after.mode_sets == before.mode_sets,
            "an operation that raises 5 changes nothing");
      return;
    }
    check(op.valid, "an argument out of range raises 5");

    const bool mode_set = after.mode_sets != before.mode_sets;
    const CursorPos base = mode_set ? CursorPos{1, 1} : before.cursor;
    check_effect(op, before, after, base);
    if (op.separator) check_line_writer(op, after);
    // Every operation of the screen but a redirected window reaches the display.
    if (mode_set || (op.kind != Kind::write && !(op.kind == Kind::window && screen_.redirected())))
      started_ = true;
    if (!mode_set) check_cells(op, before, after);
  }

  void check_geometry(const State& s) const {
    const int rows = screen_.rows(), width = screen_.width();
    check(s.cursor.row >= 1 && s.cursor.row <= rows, "the cursor row lies inside the grid");
    check(s.cursor.column >= 1 && s.cursor.column <= width + 1,
          "the cursor column lies inside the grid or on the deferred wrap");
    check(s.top >= 1 && s.top <= s.bottom && s.bottom <= rows, "the window lies inside the grid");
    check((s.cursor.row >= s.top && s.cursor.row <= s.bottom) || s.cursor.row == rows,
          "the cursor is on a window row or on row R");
    if (started_) {
      check(s.columns == width && s.rows == rows, "the display has the screen's geometry");
    }
  }

  // Where each operation of the screen leaves the cursor, the window and the colours.
  void check_effect(const Operation& op, const State& before, const State& after, CursorPos base) {
    const int rows = screen_.rows();
    switch (op.kind) {
      case Kind::write:
        check(after.top == before.top && after.bottom == before.bottom, "a write keeps the window");
        check(after.attribute == before.attribute, "a write keeps the colours");
        break;
      case Kind::place:
        check(after.cursor == CursorPos{op.a.value_or(base.row), op.b.value_or(base.column)},
              "place cursor moves the cursor to the place given");
        break;
      case Kind::window:
        if (screen_.redirected()) {
          check(after.cursor == before.cursor && after.top == before.top &&
                    after.bottom == before.bottom,
                "set scrolling window does nothing while output is redirected");
        } else {
          const int top = op.all_window ? 1 : *op.a, bottom = op.all_window ? rows : *op.b;
          check(after.top == top && after.bottom == bottom, "the window becomes the rows given");
          check(after.cursor == CursorPos{top, 1}, "the cursor goes to the window's top row");
        }
        break;
      case Kind::colours:
        if (op.a) foreground_ = *op.a;
        if (op.b) background_ = *op.b;
        check(after.attribute ==
                  (background_ & 7) * 16 + (foreground_ & 15) + (foreground_ >= 16 ? 128 : 0),
              "set colours makes the attribute of the colours");
        check(after.cursor == base, "set colours keeps the cursor");
        break;
      case Kind::clear:
        check(after.cursor == (op.a == 1 ? base : CursorPos{after.top, 1}),
              "clear screen leaves the cursor where its mode says");
        break;
    }
  }

  void check_line_writer(const Operation& op, const State& after) {
    if (*op.separator == Separator::line_end) {
      check(screen_.current_column() == 1, "after a line end the column is 1");
    } else if (*op.separator == Separator::comma) {
      check(target_.position() % kPrintZone == 0, "a comma ends at the start of a print zone");
    } else if (op.plain_item && !screen_.redirected()) {
      const int n = static_cast<int>(op.bytes.size());
      check(after.cursor.column - 1 >= n, "an item that fits a line lies on one row");
      for (int i = 0; i < n; ++i) {
        const Cell cell = video_.cells().at(after.cursor.row, after.cursor.column - n + i);
        check(cell == Cell{static_cast<uint8_t>(op.bytes[i]), after.attribute},
              "an item that fits a line lies whole on one row, ending at the cursor");
      }
    }
  }

  // Cells compared as bytes: the checks run after every operation and must not
  // cost more than the operations themselves.
  static bool same_cells(const State& a, const State& b) {
    return a.cells.size() == b.cells.size() &&
           std::memcmp(a.cells.data(), b.cells.data(), a.cells.size() * sizeof(Cell)) == 0;
  }

  static bool row_same(const State& a, const State& b, int r) {
    const size_t from = static_cast<size_t>(r - 1) * a.columns;
    return std::memcmp(a.cells.data() + from, b.cells.data() + from, a.columns * sizeof(Cell)) == 0;
  }

  static bool row_blank(const State& s, int r) {
    const auto from = s.cells.begin() + static_cast<std::ptrdiff_t>(r - 1) * s.columns;
    return std::all_of(from, from + s.columns, [&](Cell c) { return c == Cell{' ', s.attribute}; });
  }

  void check_cells(const Operation& op, const State& before, const State& after) const {
    check(after.columns == before.columns && after.rows == before.rows,
          "only a mode set changes the display's geometry");
    const int rows = std::min(screen_.rows(), after.rows);
    const auto outside = [&](int r) {
      return (r < before.top || r > before.bottom) && (r < after.top || r > after.bottom);
    };
    const bool redirected_write = op.kind == Kind::write && screen_.redirected();
    const bool keeps_cells = op.kind == Kind::place || op.kind == Kind::window ||
                             op.kind == Kind::colours || (op.kind == Kind::clear && op.a == 1);
    const bool no_cells = redirected_write || (was_started_ && keeps_cells);
    if (no_cells) {
      check(same_cells(after, before), "this operation changes no cell");
      return;
    }
    for (int r = 1; r <= rows; ++r) {
      const bool window_row = !outside(r);
      if (op.kind == Kind::clear && op.a == 0) {
        check(row_blank(after, r), "clear with mode 0 blanks every row");
      } else if (op.kind == Kind::clear && op.a != 1 && window_row) {
        check(row_blank(after, r), "clear blanks the window");
      } else if (window_row) {
        continue;
      } else if (r == screen_.rows() && op.kind == Kind::clear && !op.a) {
        check(row_blank(after, r), "clear without a mode blanks row R");
      } else if (r == screen_.rows() && op.kind == Kind::write) {
        if (before.cursor.row == r) continue;  // the write began on row R
        if (op.bytes.find('\x0c') != std::string::npos) {
          check(row_blank(after, r), "the byte 12 blanks row R");
        } else {
          check(row_same(before, after, r), "a write from the window leaves row R untouched");
        }
      } else {
        check(row_same(before, after, r), "a row outside the window is untouched");
      }
    }
  }

  sim::SimVideo video_;
  sim::SimConsole console_;
  TextScreen screen_;
  ScreenTarget target_;
  LineWriter writer_;
  State before_;
  State after_;
  bool started_ = false;      // the display's first operation has certainly run
  bool was_started_ = false;  // ... before the operation being checked
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Input in(data, size);
  const Display& display = kDisplays[in.byte() % std::size(kDisplays)];
  const int row = in.byte() % 60, column = in.byte() % 140;
  const uint8_t flags = in.byte();
  Harness harness(display, CursorPos{row, column}, flags);
  harness.run(in);
  return 0;
}
