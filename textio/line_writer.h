#pragma once
// The line writer: output statements of items (text values and whole numbers),
// each followed by a separator, onto the screen or a selected file.
#include <cstdint>
#include <span>
#include <string_view>

#include "textio/output_target.h"
#include "textio/screen_target.h"

namespace pellix {

enum class Separator { comma, semicolon, line_end };

inline constexpr int kPrintZone = 14;

class LineWriter {
 public:
  explicit LineWriter(ScreenTarget& screen) : screen_(screen), current_(&screen) {}

  // Makes `file` the target for the rest of the output statement. The file side
  // has made its checks before this is called.
  void select(OutputTarget& file) { current_ = &file; }

  void write(std::string_view text, Separator separator);
  void write(int16_t value, Separator separator);
  void write(int32_t value, Separator separator);
  // One statement of `items`, every byte of them 32 or above: each followed by a
  // comma but the last, which is followed by a line end. The same bytes by the
  // same rules as those writes, but where the statement goes to the screen and
  // its items stay on the row, formed as one text and handed over at once.
  void write_plain_line(std::span<const std::string_view> items);

  // A failure ended the statement under way: later output goes to the screen.
  void abandon_statement() { current_ = &screen_; }

  bool writing_to_screen() const { return current_ == &screen_; }

 private:
  void write_item(std::string_view text, Separator separator);
  bool form_plain_line(std::span<const std::string_view> items);
  template <class Target>
  void write_item_to(Target& t, std::string_view text, Separator separator);

  ScreenTarget& screen_;
  OutputTarget* current_;
};

}  // namespace pellix
