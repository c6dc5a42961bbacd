#pragma once
// What the schedule does to the live directory, day by day, as the daily runs take
// it: a record copies its source screen in on its copy date and deletes its
// destination on its delete date, and a day's events come in the order a run takes
// them (the records in file order, a record's copy before its delete). A date that
// never matches (not MM-DD-YYYY, not a real day) is no event. status, the commands
// that repair the live directory and the timeline all read this one model.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "schedule/calendar_date.h"
#include "schedule/record.h"
#include "schedule/settings.h"

namespace pellix::editor {

inline constexpr size_t kNone = static_cast<size_t>(-1);

enum class EventKind : unsigned char { copy, del };

struct Event {
  int day = 0;        // the day number of its date
  size_t record = 0;  // the record's number, from 1
  EventKind kind = EventKind::copy;
  size_t destination = 0;  // in Plan::destinations
  size_t source = kNone;   // in Plan::sources, for a copy
  // False for a copy whose source screen is not there: like the interpreter's
  // "File not found", it changes nothing.
  bool changes = true;
};

// A day whose run ends at a record whose command line a run refuses, with error 5:
// that command and every later one of the day never run.
struct DayEnd {
  int day = 0;
  size_t record = 0;
  EventKind kind = EventKind::copy;
  std::string why;  // "is longer than 124 characters"
};

// A command whose effect cannot be foreseen: its line holds a name that the
// interpreter would not take as one name (a space, a character a DOS name cannot
// hold, an empty name).
struct Unforeseen {
  int day = 0;
  size_t record = 0;
  EventKind kind = EventKind::copy;
  std::string why;  // "the source name A B.TXT holds a space, which splits the command line"
};

// A date of a record that never matches.
struct DateMiss {
  size_t record = 0;
  EventKind kind = EventKind::copy;  // which of its dates
  DateProblem problem = DateProblem::not_a_date_text;
};

struct Plan {
  Settings settings;
  std::vector<Record> records;
  std::vector<Event> events;  // in the order the runs take them
  // One name for each destination (as its first record spells it), and its events in order.
  std::vector<std::string> destinations;
  std::vector<std::vector<size_t>> events_of;
  // One name for each source screen, and whether it is in the source directory.
  std::vector<std::string> sources;
  std::vector<bool> source_found;
  std::vector<DayEnd> day_ends;
  std::vector<Unforeseen> unforeseen;
  std::vector<DateMiss> date_misses;
};

// Whether the source directory holds the screen of that name, as a run's copy looks for it.
using SourceLookup = std::function<bool(const std::string& source_name)>;

// The plan of `records` with `settings` (the log switch as it stands or upper-cased);
// `found` is asked once for each source screen.
Plan make_plan(const Settings& settings, std::vector<Record> records, const SourceLookup& found);

// What a destination holds after the runs up to and including `day`.
struct LiveState {
  enum class Holds : unsigned char { unsaid, screen, nothing };
  Holds holds = Holds::unsaid;  // unsaid: no event up to then says anything
  size_t event = kNone;         // the event that made it so
  bool operator==(const LiveState&) const = default;
};
LiveState state_after(const Plan& plan, size_t destination, int day);

// The events of days `first` to `last`, as a range [begin, end) of plan.events.
std::pair<size_t, size_t> events_between(const Plan& plan, int first, int last);

// The command line of an event, as a run builds it.
std::string command_line(const Plan& plan, const Event& event);

}  // namespace pellix::editor
