#pragma once
// The display on a POSIX host: display memory mirrored to a terminal with ANSI/VT
// sequences (only changed cells, throttled; on a smaller terminal the part that
// fits), or headless when output is redirected.
#include <cstdint>
#include <string>

#include "host/posix/frame_renderer.h"
#include "host/posix/inherited_output.h"
#include "host/video.h"

namespace pellix::posix {

// How the environment asks the terminal to be drawn: without colour when NO_COLOR
// is set and not empty; in ASCII when the locale's character set (LC_ALL, LC_CTYPE,
// LANG) is not UTF-8. The program's own locale stays "C".
TerminalStyle terminal_style_of_environment();

class PosixVideo final : public host::Video {
 public:
  // `fd` is the terminal the display is drawn on, in `style`; with `terminal` false
  // the display is display memory with nothing behind it.
  PosixVideo(int fd, bool terminal, TerminalStyle style = {});
  ~PosixVideo() override;
  PosixVideo(const PosixVideo&) = delete;
  PosixVideo& operator=(const PosixVideo&) = delete;

  host::Adapter adapter() const override { return host::Adapter::vga; }
  host::VideoMode mode() const override { return mode_; }
  int active_page() const override { return page_; }
  void set_text_mode(int columns) override;
  void select_page(int page) override { page_ = page; }
  host::CursorPos cursor() const override { return cursor_; }
  void set_cursor(host::CursorPos pos) override { cursor_ = pos; }
  host::CursorShape cursor_shape() const override { return shape_; }
  void show_cursor(host::CursorShape shape) override;
  void hide_cursor() override { visible_ = false; }
  void load_palette() override {}
  void set_border(uint8_t) override {}
  host::DisplayMemory& memory() override { return memory_; }
  void teletype(uint8_t byte) override;
  // A child's output chunk through the teletype, with one look at the frame clock
  // for the whole chunk.
  void teletype(const char* bytes, size_t count);
  void flush() override;

  bool is_terminal() const { return terminal_; }
  // Something other than the display may have written to the terminal (the
  // terminal's own echo of keys typed while a child ran): the next frame draws
  // every cell and the cursor anew.
  void forget_terminal();
  // Leaves the terminal for the shell: everything shown, colours reset, cursor
  // visible. Runs at most once; the destructor calls it too.
  void release();

 private:
  void look_after_touches() override;
  void write_out(const std::string& bytes);

  InheritedOutput terminal_out_;
  bool terminal_;
  // The terminal refused a write, or took nothing more after the host asked to
  // stop; nothing more is drawn.
  bool broken_ = false;
  bool drawn_ = false;
  bool released_ = false;
  host::VideoMode mode_;
  int page_ = 0;
  host::CursorPos cursor_;
  host::CursorShape shape_;
  bool visible_ = true;
  host::DisplayMemory memory_;
  Frame frame_;
  TerminalShadow shadow_;
  TerminalStyle style_;
  std::string pending_;  // bytes to send with the next frame (the bell)
  std::string bytes_;
  int64_t last_flush_ns_ = 0;
  static constexpr int kTouchesPerClockRead = 16;
};

}  // namespace pellix::posix
