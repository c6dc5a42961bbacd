#pragma once
// The date text: today's date as MM-DD-YYYY, built from the clock at every use.
#include <string>
#include <string_view>

#include "host/clock.h"

namespace pellix {

std::string date_text(host::Clock& clock);
std::string date_text(const host::Date& date);
// Whether `text` equals the date text, read from the clock for this comparison.
bool is_date_text(host::Clock& clock, std::string_view text);

}  // namespace pellix
