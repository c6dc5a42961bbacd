#pragma once
// The simulated display: display memory, cursor, shape, mode and page that a test
// sets up and inspects, with a record of the palette, border and mode calls.
#include <string>
#include <vector>

#include "host/video.h"

namespace pellix::sim {

class SimVideo final : public host::Video {
 public:
  SimVideo();

  // Set-up, before the system starts.
  void configure(host::Adapter adapter, host::VideoMode mode, int page = 0);
  void place_display_cursor(host::CursorPos pos) { cursor_ = pos; }

  // host::Video
  host::Adapter adapter() const override { return adapter_; }
  host::VideoMode mode() const override { return mode_; }
  int active_page() const override { return page_; }
  void set_text_mode(int columns) override;
  void select_page(int page) override;
  host::CursorPos cursor() const override { return cursor_; }
  void set_cursor(host::CursorPos pos) override { cursor_ = pos; }
  host::CursorShape cursor_shape() const override { return shape_; }
  void show_cursor(host::CursorShape shape) override;
  void hide_cursor() override;
  void load_palette() override { ++palette_loads; }
  void set_border(uint8_t value) override { border_calls.push_back(value); }
  host::DisplayMemory& memory() override { return memory_; }
  void teletype(uint8_t byte) override;
  void flush() override { ++flushes; }

  // Inspection.
  const host::DisplayMemory& cells() const { return memory_; }
  std::string row_text(int row) const;
  bool cursor_visible() const { return visible_; }
  host::CursorShape shown_shape() const { return shape_; }

  int palette_loads = 0;
  std::vector<uint8_t> border_calls;
  std::vector<int> mode_sets;   // columns of each set_text_mode
  std::vector<int> page_selects;
  int hides = 0;
  int flushes = 0;
  int touches = 0;  // every touch of the display memory
  int bells = 0;

 private:
  // Every touch is counted.
  void look_after_touches() override {
    ++touches;
    look_again_after(1);
  }

  host::Adapter adapter_ = host::Adapter::vga;
  host::VideoMode mode_;
  int page_ = 0;
  host::CursorPos cursor_;
  host::CursorShape shape_;
  bool visible_ = true;
  host::DisplayMemory memory_;
};

}  // namespace pellix::sim
