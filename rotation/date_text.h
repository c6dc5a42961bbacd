#pragma once
// The date text: today's date as MM-DD-YYYY, built from the clock at every use.
#include <string>

#include "host/clock.h"

namespace pellix {

std::string date_text(host::Clock& clock);
std::string date_text(const host::Date& date);

}  // namespace pellix
