#include "rotation/date_text.h"

namespace pellix {

namespace {
void two_digits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}
}  // namespace

std::string date_text(const host::Date& date) {
  std::string text;
  text.reserve(10);
  two_digits(text, date.month);
  text += '-';
  two_digits(text, date.day);
  text += '-';
  // The platform gives the years 1980 to 2099, written with "19" or "20" before
  // their last two digits; any later year keeps its own century digits.
  const int year = date.year;
  two_digits(text, year < 2000 ? 19 : (year < 2100 ? 20 : year / 100));
  two_digits(text, year % 100);
  return text;
}

std::string date_text(host::Clock& clock) { return date_text(clock.today()); }

}  // namespace pellix
