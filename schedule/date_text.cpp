#include "schedule/date_text.h"

#include <array>
#include <cstring>

namespace pellix {

namespace {

using DateChars = std::array<char, kDateTextLength>;

// "00" to "99", so that two digits take one look-up instead of two divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The last two digits of `value`, which is not negative.
char* two_digits(char* out, int value) {
  const char* pair = &kDigitPairs[2 * (static_cast<unsigned>(value) % 100)];
  out[0] = pair[0];
  out[1] = pair[1];
  return out + 2;
}

// Built in place, with no text value: the pass compares two of these per record.
DateChars date_chars(const host::Date& date) {
  DateChars text;
  char* at = two_digits(text.data(), date.month);
  *at++ = '-';
  at = two_digits(at, date.day);
  *at++ = '-';
  // The platform gives the years 1980 to 2099, written with "19" or "20" before
  // their last two digits; any later year keeps its own century digits.
  const int year = date.year;
  at = two_digits(at, year < 2000 ? 19 : (year < 2100 ? 20 : year / 100));
  two_digits(at, year % 100);
  return text;
}

}  // namespace

std::string date_text(const host::Date& date) {
  const DateChars text = date_chars(date);
  return std::string(text.data(), text.size());
}

std::string date_text(host::Clock& clock) { return date_text(clock.today()); }

void DateTextMatch::form(const host::Date& date) {
  date_ = date;
  text_ = date_chars(date);
}

}  // namespace pellix
