// The clock on a POSIX host: the local date in the zone that TZ names.
#include "host/posix/posix_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

namespace pellix::testing {
namespace {

// At any moment UTC+14 is a day or two ahead of UTC-12. A clock takes the zone in
// force when it first reads the date, as a run takes the zone it starts in.
TEST(PosixClockTest, TodayFollowsTz) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "<+14>-14", 1);
  tzset();
  posix::PosixClock east_clock;
  const host::Date east = east_clock.today();
  setenv("TZ", "<-12>+12", 1);
  tzset();
  posix::PosixClock west_clock;
  const host::Date west = west_clock.today();
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_GE(east.year, 2024);
  EXPECT_TRUE(std::tie(east.year, east.month, east.day) > std::tie(west.year, west.month, west.day))
      << east.year << "-" << east.month << "-" << east.day;
}

}  // namespace
}  // namespace pellix::testing
