#include "host/posix/posix_video.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "host/teletype.h"

namespace pellix::posix {

namespace {

// The least time between two frames while output runs.
constexpr int64_t kFrameInterval = 30'000'000;

int64_t coarse_now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The terminal's window size, columns and rows; 0 x 0 when it gives none (a
// terminal nobody sized).
std::pair<int, int> window_size(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {0, 0};
  return {ws.ws_col, ws.ws_row};
}

// The mode a terminal window of this size stands for. Sizes that are not a text
// mode of the PC are reported as they are; the text screen replaces them.
host::VideoMode mode_of_window(int fd) {
  const auto [columns, rows] = window_size(fd);
  if (columns == 0) return {};
  host::VideoMode m;
  m.columns = columns;
  m.rows = rows;
  m.number = m.columns == 40 ? 1 : 3;
  return m;
}

// The character set of the user's locale, asked for once and the program's own
// locale put back. A locale the host does not know reads as "C".
bool locale_is_utf8() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string before = current != nullptr ? current : "C";
  if (setlocale(LC_CTYPE, "") == nullptr) return false;
  const std::string codeset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, before.c_str());
  return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace

TerminalStyle terminal_style_of_environment() {
  const char* no_color = std::getenv("NO_COLOR");
  TerminalStyle style;
  style.colour = no_color == nullptr || *no_color == '\0';
  style.utf8 = locale_is_utf8();
  return style;
}

PosixVideo::PosixVideo(int fd, bool terminal, TerminalStyle style)
    : terminal_out_(fd), terminal_(terminal),
      mode_(terminal ? mode_of_window(fd) : host::VideoMode{}),
      memory_(std::min(mode_.columns, 255), std::min(mode_.rows, 255)), style_(style) {}

PosixVideo::~PosixVideo() { release(); }

void PosixVideo::set_text_mode(int columns) {
  mode_ = host::VideoMode{static_cast<uint8_t>(columns == 40 ? 1 : 3), true, columns, 25};
  memory_.reset(columns, 25);
  cursor_ = {1, 1};
}

void PosixVideo::show_cursor(host::CursorShape shape) {
  shape_ = shape;
  visible_ = true;
}

void PosixVideo::teletype(uint8_t byte) { teletype(reinterpret_cast<const char*>(&byte), 1); }

void PosixVideo::teletype(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (host::teletype_write(memory_, cursor_, static_cast<uint8_t>(bytes[i]))) pending_ += '\a';
  }
  touched();
}

void PosixVideo::look_after_touches() {
  // With nothing behind the display no touch needs a look. On a terminal the
  // clock is read on every few touches only: a frame a few lines late is not seen.
  if (!terminal_) {
    look_again_after(std::numeric_limits<int>::max());
    return;
  }
  look_again_after(kTouchesPerClockRead);
  if (coarse_now_ns() - last_flush_ns_ >= kFrameInterval) flush();
}

void PosixVideo::flush() {
  if (!terminal_ || broken_) return;
  last_flush_ns_ = coarse_now_ns();
  frame_.columns = memory_.columns();
  frame_.rows = memory_.rows();
  memory_.copy_cells(frame_.cells);
  frame_.cursor = cursor_;
  frame_.cursor_visible = visible_;
  // The window is asked each frame, so that a resized terminal is drawn anew at
  // the next frame: the display keeps its mode, the terminal shows what fits.
  std::tie(frame_.terminal_columns, frame_.terminal_rows) = window_size(terminal_out_.descriptor());
  bytes_.clear();
  render_frame(shadow_, frame_, memory_.take_scroll_note(), bytes_, style_);
  bytes_ += pending_;
  pending_.clear();
  if (bytes_.empty()) return;
  drawn_ = true;
  write_out(bytes_);
}

void PosixVideo::release() {
  if (released_) return;
  released_ = true;
  if (!terminal_ || !drawn_) return;
  // At the machine's end there is no failure left to raise: without memory for
  // the last frame the terminal keeps the one before. A resize while the last
  // frame was drawn may have cut it; the picture left for the shell is drawn for
  // the size the terminal has now (a few tries, for a window being dragged).
  try {
    flush();
    for (int tries = 0; tries < 3 && !broken_; ++tries) {
      if (window_size(terminal_out_.descriptor()) == std::pair{frame_.terminal_columns, frame_.terminal_rows}) break;
      flush();
    }
  } catch (const std::bad_alloc&) {
  }
  // The shell gets its own colours back and a visible cursor.
  write_out("\x1b[0m\x1b[?25h");
}

void PosixVideo::write_out(const std::string& bytes) {
  if (!broken_ && !terminal_out_.write_all(bytes.data(), bytes.size())) broken_ = true;
}

void PosixVideo::forget_terminal() {
  std::fill(shadow_.cells.begin(), shadow_.cells.end(), TerminalShadow::kUnknown);
  shadow_.cursor_known = false;
  shadow_.attr_known = false;
  shadow_.cursor_visible = -1;
}

}  // namespace pellix::posix
