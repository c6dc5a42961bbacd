#pragma once
// The date text: today's date as MM-DD-YYYY, built from the clock at every use.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "host/clock.h"

namespace pellix {

inline constexpr size_t kDateTextLength = 10;

std::string date_text(host::Clock& clock);
std::string date_text(const host::Date& date);

// The comparisons of the rotation pass, two a record: the clock is read for each
// one, so that a run across midnight compares with the new day from then on, and
// the date text is formed again only when the date read is not the last one's.
class DateTextMatch {
 public:
  // Whether `text` equals the date text, read from the clock for this comparison.
  bool operator()(host::Clock& clock, std::string_view text) {
    const host::Date date = clock.today();
    if (date.day != date_.day || date.month != date_.month || date.year != date_.year) {
      form(date);
    }
    return text.size() == kDateTextLength &&
           std::memcmp(text.data(), text_.data(), kDateTextLength) == 0;
  }

 private:
  void form(const host::Date& date);

  host::Date date_{0, 0, 0};  // no date the clock gives
  std::array<char, kDateTextLength> text_{};
};

}  // namespace pellix
