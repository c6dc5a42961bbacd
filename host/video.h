#pragma once
// The video services the text screen relies on: mode, page, cursor, palette and
// border, the display memory itself, and the teletype that child programs write
// through.
#include <cstdint>

#include "host/cell.h"
#include "host/display_memory.h"

namespace pellix::host {

enum class Adapter : uint8_t { monochrome, cga, ega, vga };

// The mode as the video services report it. `rows` is meaningful only on EGA and
// VGA displays; on the others a text mode always has 25 rows.
struct VideoMode {
  uint8_t number = 3;
  bool text = true;
  int columns = 80;
  int rows = 25;
};

class Video {
 public:
  virtual ~Video() = default;

  virtual Adapter adapter() const = 0;
  virtual VideoMode mode() const = 0;
  virtual int active_page() const = 0;
  // The standard text mode of `columns` (40 or 80) by 25: blanks the display and
  // homes the cursor.
  virtual void set_text_mode(int columns) = 0;
  virtual void select_page(int page) = 0;

  virtual CursorPos cursor() const = 0;
  virtual void set_cursor(CursorPos pos) = 0;
  virtual CursorShape cursor_shape() const = 0;
  virtual void show_cursor(CursorShape shape) = 0;
  virtual void hide_cursor() = 0;

  // The standard 16 colours and border colour 0 (EGA and VGA).
  virtual void load_palette() = 0;
  // The set-border-colour service (CGA).
  virtual void set_border(uint8_t value) = 0;

  virtual DisplayMemory& memory() = 0;
  // A byte written the way child programs write: at the display's cursor.
  virtual void teletype(uint8_t byte) = 0;

  // The system has changed display memory; a mirror may show it when it is due.
  // The record echo touches the display millions of times a second, so a touch is
  // a count here, and the display looks after its touches once the count runs out.
  void touched() {
    if (--touches_until_look_ <= 0) look_after_touches();
  }
  // Show everything now: before a child runs, before waiting for a key, at the end.
  virtual void flush() = 0;

 protected:
  // The touch that ran the count out; it sets the next count with look_again_after().
  virtual void look_after_touches() = 0;
  void look_again_after(int touches) { touches_until_look_ = touches; }

 private:
  int touches_until_look_ = 1;
};

}  // namespace pellix::host
