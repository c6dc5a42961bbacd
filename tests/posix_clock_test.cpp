// The clock on a POSIX host: the local date in the zone that TZ names, and the
// day it keeps between conversions, checked second by second against a
// conversion of its own across a midnight, the changes of summer time and a day
// that a zone left out; and where a local day begins, beside the simulated
// clock's UTC.
#include "host/posix/posix_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/sim/sim_clock.h"

namespace pellix::testing {
namespace {

// TZ names `zone` while the scope lasts; the zone in force before it comes back
// after it.
class ZoneScope {
 public:
  explicit ZoneScope(const std::string& zone) {
    const char* old = std::getenv("TZ");
    if (old) saved_ = old;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~ZoneScope() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  std::optional<std::string> saved_;
};

std::tm local_time(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// The local date at `t`, converted afresh.
std::tuple<int, int, int> converted(std::time_t t) {
  const std::tm local = local_time(t);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::tuple<int, int, int> as_tuple(const host::Date& d) {
  return {d.year, d.month, d.day};
}

// The seconds of the two days either side of noon UTC on `day`: one every ten
// minutes, and every second where the local date changes between two of those.
std::vector<std::time_t> seconds_around(int year, int month, int day) {
  std::tm noon{};
  noon.tm_year = year - 1900;
  noon.tm_mon = month - 1;
  noon.tm_mday = day;
  noon.tm_hour = 12;
  const std::time_t centre = timegm(&noon);
  std::vector<std::time_t> seconds;
  for (std::time_t t = centre - 2 * 86400; t < centre + 2 * 86400; t += 600) {
    seconds.push_back(t);
    if (converted(t) == converted(t + 600)) continue;
    for (std::time_t s = t + 1; s < t + 600; ++s) seconds.push_back(s);
  }
  return seconds;
}

// One clock reads every second in order, then back again (a clock set back), then
// in an order that jumps about; each date must be the one a fresh conversion
// gives. Gives the dates seen, for the case to check that it met what it is for.
std::set<std::tuple<int, int, int>> walk(const std::vector<std::time_t>& seconds) {
  posix::PosixClock clock;
  std::set<std::tuple<int, int, int>> seen;
  std::vector<std::time_t> order = seconds;
  order.insert(order.end(), seconds.rbegin(), seconds.rend());
  for (size_t i = 0; i < seconds.size(); i += 7)
    order.push_back(seconds[(i * 7919) % seconds.size()]);
  for (const std::time_t t : order) {
    const auto got = as_tuple(clock.date_at(t));
    EXPECT_EQ(got, converted(t)) << "at " << t;
    if (got != converted(t)) break;
    seen.insert(got);
  }
  return seen;
}

// A midnight, at the turn of a year, in a zone without summer time; and an
// unreadable clock, which gives the platform's first date and keeps the day.
TEST(PosixClockTest, TheKeptDayEndsAtMidnight) {
  const ZoneScope zone("<+05>-5");
  const auto seen = walk(seconds_around(2026, 12, 31));
  EXPECT_TRUE(seen.contains({2026, 12, 31}) && seen.contains({2027, 1, 1}));

  posix::PosixClock clock;
  const std::time_t t = seconds_around(2026, 12, 31).front();
  const auto before = as_tuple(clock.date_at(t));
  EXPECT_EQ(as_tuple(clock.date_at(static_cast<std::time_t>(-1))), as_tuple(host::Date{}));
  EXPECT_EQ(as_tuple(clock.date_at(t)), before);
}

// Days of 23 and 25 hours, with the change in the night and at midnight itself,
// where the day then begins at one o'clock or midnight comes twice.
TEST(PosixClockTest, TheKeptDayFollowsTheChangesOfSummerTime) {
  const struct {
    const char* zone;
    int year, month, day;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 3, 29},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 2026, 10, 25},
      {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", 2026, 9, 6},
      {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", 2026, 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "-" + std::to_string(c.day));
    const ZoneScope zone(c.zone);
    const std::vector<std::time_t> seconds = seconds_around(c.year, c.month, c.day);
    // The zone took: its offset changes within the stretch.
    EXPECT_NE(local_time(seconds.front()).tm_isdst, local_time(seconds.back()).tm_isdst);
    const auto seen = walk(seconds);
    EXPECT_TRUE(seen.contains({c.year, c.month, c.day}));
  }
}

// Samoa went from UTC-10 to UTC+14 at the end of 29 December 2011: its
// 30 December never came, and the kept 29th must end when the 31st begins.
TEST(PosixClockTest, TheKeptDayEndsWhereAZoneLeavesOutADay) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Pacific/Apia")) {
    GTEST_SKIP() << "the zone Pacific/Apia is not installed (Debian's tzdata)";
  }
  const ZoneScope zone("Pacific/Apia");
  const auto seen = walk(seconds_around(2011, 12, 30));
  EXPECT_TRUE(seen.contains({2011, 12, 29}) && seen.contains({2011, 12, 31}));
  EXPECT_FALSE(seen.contains({2011, 12, 30}));
}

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

// Where a local day begins: in UTC the simulated clock's answer, on every 37th
// day from 1970 to 2100 (leap days and centuries among them); east of UTC the
// evening before; and on the day summer time ends, in summer time.
TEST(PosixClockTest, LocalMidnightIsWhereTheZoneBeginsTheDay) {
  const auto midnight = [](const char* zone, host::Date date) {
    const ZoneScope scope(zone);
    return posix::PosixClock().local_midnight(date);
  };
  const sim::SimClock utc;
  {
    const ZoneScope scope("UTC0");
    const posix::PosixClock clock;
    int checked = 0;
    for (host::Date date{1970, 1, 1}; date.year <= 2100;) {
      ASSERT_EQ(clock.local_midnight(date), utc.local_midnight(date))
          << date.year << "-" << date.month << "-" << date.day;
      ++checked;
      for (int i = 0; i < 37; ++i) date = sim::next_day(date);
    }
    EXPECT_GT(checked, 1200);
  }
  EXPECT_EQ(utc.local_midnight({1970, 1, 1}), 0);
  EXPECT_EQ(utc.local_midnight({2024, 2, 29}), 1709164800);
  EXPECT_EQ(midnight("<+05>-5", {2027, 1, 1}), *utc.local_midnight({2027, 1, 1}) - 5 * 3600);
  EXPECT_EQ(midnight("CET-1CEST,M3.5.0,M10.5.0/3", {2026, 10, 25}),
            *utc.local_midnight({2026, 10, 25}) - 2 * 3600);
}

}  // namespace
}  // namespace pellix::testing
