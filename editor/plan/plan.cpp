/*
 * Builds the plan and answers questions about it. make_plan takes both dates of each record and
 * sets aside those that never match and the commands that cannot be foreseen; the rest are put in
 * run order, where a refused command cuts off the remainder of its day and the others become
 * events. That leaves plan.events in day order and each list in events_of ascending, which the
 * binary searches of state_after and events_between depend on. Records are numbered from 1, while
 * events, destinations and sources are indexed from 0.
 */
#include "editor/plan/plan.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "editor/name_check.h"
#include "editor/name_key.h"
#include "editor/files/settings_and_records.h"
#include "editor/shown_text.h"
#include "schedule/command_lines.h"

namespace pellix::editor {

namespace {

// Why a run refuses the record's command line of that kind, or empty when it
// hands it over.
std::optional<std::string> refusal(const Settings& settings, const Record& record, EventKind kind) {
  // A delete does not use the source name, so only a copy is refused for it.
  if (kind == EventKind::copy && climbs_out(record.source_name)) {
    return "holds the source name " + shown(record.source_name) + ", outside the source directory";
  }
  if (climbs_out(record.destination_name)) {
    return "holds the destination name " + shown(record.destination_name) +
           ", outside the live directory";
  }
  const std::string line = kind == EventKind::copy ? copy_command_line(settings, record)
                                                   : delete_command_line(settings, record);
  // Each reason is a phrase that can follow "which" in a note, and the first one found is given: a
  // line that holds a refused byte and is too long as well is told of for the byte.
  for (const char c : line) {
    if (refused_in_command_line(static_cast<unsigned char>(c))) {
      return "holds " + describe_byte(static_cast<unsigned char>(c));
    }
  }
  if (line.size() > kMaxCommandLine) {
    return "is " + std::to_string(line.size()) + " characters long";
  }
  return std::nullopt;
}

// Why the interpreter would not take a name of the line as one name, or empty.
std::optional<std::string> unforeseeable(const Settings& settings, const Record& record,
                                         EventKind kind) {
  struct Part {
    const char* what;
    const std::string& value;
    NameRole role;
  };
  const Part parts[] = {
      {"the live directory", settings.destination_directory, NameRole::directory},
      {"the destination name", record.destination_name, NameRole::file_name},
      {"the source directory", settings.source_directory, NameRole::directory},
      {"the source name", record.source_name, NameRole::file_name},
  };
  // The destination's two names stand first in `parts`, so that a delete, which names no source,
  // can stop after them.
  const size_t count = kind == EventKind::copy ? 4 : 2;
  for (size_t i = 0; i < count; ++i) {
    if (const auto problem = name_problem(parts[i].value, parts[i].role)) {
      return std::string(parts[i].what) + " " + shown(parts[i].value) + " " + *problem;
    }
  }
  return std::nullopt;
}

// Indices of names by their keys, in the order they first come.
class NameIndex {
 public:
  explicit NameIndex(std::vector<std::string>& names) : names_(names) {}
  size_t operator()(const std::string& name) {
    // names_.size() is the index a new name is about to get; a known key keeps its index and its
    // first spelling. Three names of which the first and last share a key give 0, 1 and 0. This
    // holds only while nothing else adds to the vector.
    const auto [at, added] = index_.try_emplace(name_key(name), names_.size());
    if (added) names_.push_back(name);
    return at->second;
  }

 private:
  std::vector<std::string>& names_;
  std::unordered_map<std::string, size_t> index_;
};

bool in_run_order(const Event& a, const Event& b) {
  if (a.day != b.day) return a.day < b.day;
  // The record counts before the kind: on one day, record 2's delete goes before record 3's copy.
  if (a.record != b.record) return a.record < b.record;
  return a.kind == EventKind::copy && b.kind == EventKind::del;
}

}  // namespace

std::string command_line(const Plan& plan, const Event& event) {
  // Only the event's record and kind are read, so an event with just those two set will do. The
  // record must be from 1 to the number of records.
  const Record& record = plan.records[event.record - 1];
  return event.kind == EventKind::copy ? copy_command_line(plan.settings, record)
                                       : delete_command_line(plan.settings, record);
}

Plan make_plan(const Settings& settings, std::vector<Record> records, const SourceLookup& found) {
  Plan plan;
  plan.settings = settings;
  plan.records = std::move(records);
  NameIndex destination(plan.destinations);
  NameIndex source(plan.sources);

  // Every command a run hands over, with a mark on those it refuses.
  std::vector<Event> candidates;
  std::vector<std::string> refusals;
  for (size_t number = 1; number <= plan.records.size(); ++number) {
    const Record& record = plan.records[number - 1];
    for (const EventKind kind : {EventKind::copy, EventKind::del}) {
      const std::string& date = kind == EventKind::copy ? record.copy_date : record.delete_date;
      if (const DateProblem problem = date_text_problem(date); problem != DateProblem::none) {
        plan.date_misses.push_back({number, kind, problem});
        continue;
      }
      Event event{day_number(*parse_date(date)), number, kind, 0, kNone, true};
      // Refusal is looked at first, because a refused line ends its day even if its names are
      // unforeseeable too, while a command that is only unforeseeable drops out and lets the day
      // go on.
      std::optional<std::string> refused = refusal(settings, record, kind);
      if (!refused) {
        if (auto why = unforeseeable(settings, record, kind)) {
          plan.unforeseen.push_back({event.day, number, kind, std::move(*why)});
          continue;
        }
        // A refused candidate keeps destination 0 and source kNone, which point at nothing of its
        // own; the pass below turns it into a DayEnd before either is used.
        event.destination = destination(record.destination_name);
        if (kind == EventKind::copy) event.source = source(record.source_name);
      }
      candidates.push_back(event);
      // Pushed in step with candidates, so that one index serves both vectors.
      refusals.push_back(refused.value_or(""));
    }
  }
  for (const std::string& name : plan.sources) plan.source_found.push_back(found(name));

  std::vector<size_t> order(candidates.size());
  // Indices are sorted and not the candidates themselves, which would lose their match with
  // refusals.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return in_run_order(candidates[a], candidates[b]); });
  // A day's run ends at its first refused command line.
  int ended_day = 0;
  bool ended = false;
  // A destination whose commands are all cut off by refused ones keeps an empty list.
  plan.events_of.resize(plan.destinations.size());
  for (const size_t i : order) {
    Event& event = candidates[i];
    // Say a day has record 1's copy, record 2's refused copy and record 3's delete: the first
    // becomes an event, the second a DayEnd, and the third is dropped. The next day starts afresh.
    // `ended` keeps the initial 0 of ended_day from being taken for a day.
    if (ended && event.day == ended_day) continue;
    if (!refusals[i].empty()) {
      plan.day_ends.push_back({event.day, event.record, event.kind, refusals[i]});
      ended = true;
      ended_day = event.day;
      continue;
    }
    if (event.kind == EventKind::copy) event.changes = plan.source_found[event.source];
    // The index is taken before the push, while size() is still the place the event will get.
    plan.events_of[event.destination].push_back(plan.events.size());
    plan.events.push_back(event);
  }
  return plan;
}

LiveState state_after(const Plan& plan, size_t destination, int day) {
  const std::vector<size_t>& events = plan.events_of[destination];
  // Finds the first event after `day` and walks back from there, so of several events on `day`
  // itself the last one counts.
  auto at = std::upper_bound(events.begin(), events.end(), day,
                             [&](int d, size_t event) { return d < plan.events[event].day; });
  while (at != events.begin()) {
    const size_t event = *--at;
    const Event& e = plan.events[event];
    // With a copy on day 10 and another on day 20 that finds no source, the destination still
    // holds day 10's screen on day 25.
    if (!e.changes) continue;
    return {e.kind == EventKind::copy ? LiveState::Holds::screen : LiveState::Holds::nothing,
            event};
  }
  return {};
}

std::pair<size_t, size_t> events_between(const Plan& plan, int first, int last) {
  const auto by_day = [](const Event& e, int day) { return e.day < day; };
  const auto begin = std::lower_bound(plan.events.begin(), plan.events.end(), first, by_day);
  // Searching from `begin` makes a `last` before `first` give an empty range: for 5 and 3, no
  // event from `begin` on has a day below 4, so the end falls on `begin`.
  const auto end = std::lower_bound(begin, plan.events.end(), last + 1, by_day);
  return {static_cast<size_t>(begin - plan.events.begin()),
          static_cast<size_t>(end - plan.events.begin())};
}

}  // namespace pellix::editor
