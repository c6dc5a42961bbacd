#pragma once
// The text screen as an output target of the line writer.
#include <cstdint>

#include "textio/output_target.h"
#include "textio/text_screen.h"

namespace pellix {

class ScreenTarget final : public OutputTarget {
 public:
  explicit ScreenTarget(TextScreen& screen) : screen_(screen) {}
  void write_text(std::string_view text) override { screen_.write_text(text); }
  void line_end() override { screen_.new_line(); }
  // Plain text and its line end at once, as the text followed by CR LF.
  void write_line(std::string_view line) { screen_.write_line(line); }
  // The column less one; the redirected column is an 8-bit count, so it is taken
  // modulo 256 like the column it stands for.
  int position() const override { return static_cast<uint8_t>(screen_.current_column() - 1); }
  int line_width() const override { return screen_.width(); }
  void end_statement() override {}

 private:
  TextScreen& screen_;
};

}  // namespace pellix
