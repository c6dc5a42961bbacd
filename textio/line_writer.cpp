#include "textio/line_writer.h"

#include "textio/number_text.h"

namespace pellix {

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
  // Nearly every item goes to the screen: taken as what it is, its operations are
  // called directly instead of through the target's table.
  if (current_ == &screen_) {
    write_item_to(screen_, text, separator);
  } else {
    write_item_to(*current_, text, separator);
  }
}

template <class Target>
void LineWriter::write_item_to(Target& t, std::string_view text, Separator separator) {
  try {
    // The width of a target stays as it is; the position is asked for where output
    // may have moved it, and only where a fit test needs it.
    const int w = t.line_width();
    if (w != kNoLineLimit && starts_next_line(w, t.position(), static_cast<int>(text.size()))) {
      t.line_end();
    }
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
        const int k = spaces_to_next_zone(w, p);
        if (k >= 0) {
          t.write_text(kZoneSpaces.substr(0, k));
        } else if (p > 0) {
          t.line_end();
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
