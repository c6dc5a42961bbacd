#include "textio/line_writer.h"

#include "textio/number_text.h"

namespace pellix {

namespace {

// Whether an item of n characters fits on the target's line.
bool fits(const OutputTarget& t, int n) {
  const int w = t.line_width();
  return w == kNoLineLimit || n <= w - t.position();
}

constexpr std::string_view kSpaces = "              ";  // one print zone

}  // namespace

void LineWriter::write(std::string_view text, Separator separator) {
  write_item(text, separator);
}

void LineWriter::write(int16_t value, Separator separator) {
  write_item(number_text(value).view(), separator);
}

void LineWriter::write(int32_t value, Separator separator) {
  write_item(number_text(value).view(), separator);
}

void LineWriter::write_item(std::string_view text, Separator separator) {
  OutputTarget& t = *current_;
  try {
    if (!fits(t, static_cast<int>(text.size())) && t.position() > 0) t.line_end();
    t.write_text(text);
    switch (separator) {
      case Separator::semicolon:
        break;
      case Separator::line_end:
        t.line_end();
        current_ = &screen_;
        t.end_statement();
        break;
      case Separator::comma: {
        const int p = t.position();
        const int k = kPrintZone - p % kPrintZone;
        if (!fits(t, k + kPrintZone)) {
          if (p > 0) t.line_end();
        } else {
          t.write_text(kSpaces.substr(0, k));
        }
        break;
      }
    }
  } catch (...) {
    current_ = &screen_;
    throw;
  }
}

}  // namespace pellix
