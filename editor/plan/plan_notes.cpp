/*
 * Puts into sentences what a plan has to say about a span of days, both ends included. plan_notes
 * appends three groups in a fixed order: copies without a source, picked out of plan.events, then
 * ended days and unforeseeable commands, each from the plan's own list. The helpers at the end
 * give records and days the same wording in all of them.
 */
#include "editor/plan/plan_notes.h"

#include <algorithm>
#include <map>

#include "editor/checks/checks.h"
#include "editor/shown_text.h"
#include "schedule/date_text.h"

namespace pellix::editor {

namespace {

const char* command_name(EventKind kind) {
  return kind == EventKind::copy ? "copy" : "delete";
}

void missing_sources(const Plan& plan, int first, int last, const std::vector<bool>& told,
                     Findings& notes) {
  // Keyed by the source's index, so one note covers all the copies of a source, and the notes come
  // in the order of plan.sources.
  std::map<size_t, std::vector<size_t>> records_of;
  const auto [begin, end] = events_between(plan, first, last);
  for (size_t i = begin; i < end; ++i) {
    const Event& event = plan.events[i];
    // `told` may be shorter than plan.events, and is empty by default; an event past its end
    // counts as not told.
    if (event.kind == EventKind::copy && !event.changes && (i >= told.size() || !told[i])) {
      records_of[event.source].push_back(event.record);
    }
  }
  for (const auto& [source, records] : records_of) {
    // For records 3 and 8 the sentence ends "so the copies of records 3 and 8 find nothing to
    // copy". The finding carries a record number only when there is a single record, and 0
    // otherwise.
    notes.push_back({FindingKind::missing_source, {}, 0,
                     "the source screen " + shown(plan.sources[source]) +
                         " is not in the source directory " +
                         shown(plan.settings.source_directory) + ", so the " +
                         (records.size() == 1 ? "copy of " : "copies of ") +
                         records_named(records) + " find" + (records.size() == 1 ? "s" : "") +
                         " nothing to copy",
                     records.size() == 1 ? records[0] : 0});
  }
}

// The command line of the record's command of that kind.
std::string line_of(const Plan& plan, size_t record, EventKind kind) {
  // Refused and unforeseeable commands are not in plan.events, so an event is made up here; its
  // day can stay 0, as command_line does not read it.
  return command_line(plan, Event{0, record, kind});
}

void ended_days(const Plan& plan, int first, int last, Findings& notes) {
  for (const DayEnd& end : plan.day_ends) {
    if (end.day < first || end.day > last) continue;
    notes.push_back({FindingKind::refused_command, {}, 0,
                     record_name(end.record) + ": the run of " + date_of(end.day) +
                         " ends at its " + command_name(end.kind) + " command line, which " +
                         end.why + ", with " + error_named(code::illegal_function_call) +
                         "; the day's later commands never run",
                     end.record, line_of(plan, end.record, end.kind)});
  }
}

void unforeseen(const Plan& plan, int first, int last, Findings& notes) {
  // This list was filled record by record, so its notes go by record, whereas those of ended_days
  // go by day.
  for (const Unforeseen& u : plan.unforeseen) {
    if (u.day < first || u.day > last) continue;
    notes.push_back({FindingKind::unforeseeable_command, {}, 0,
                     record_name(u.record) + ": its " + command_name(u.kind) + " of " +
                         date_of(u.day) + " cannot be foreseen: " + u.why,
                     u.record, line_of(plan, u.record, u.kind)});
  }
}

}  // namespace

std::string record_name(size_t number) {
  return "record " + std::to_string(number);
}

std::string date_of(int day) {
  return date_text(date_of_day(day));
}

std::string records_named(std::vector<size_t> records) {
  // Sorts its own copy, so the caller's order stays. The list must hold at least one record for
  // the text to name something.
  std::sort(records.begin(), records.end());
  if (records.size() == 1) return record_name(records[0]);
  constexpr size_t kNamed = 5;
  std::string text = "records ";
  const size_t named = std::min(records.size(), kNamed);
  for (size_t i = 0; i < named; ++i) {
    // Compared with the full count and not with `named`, so this " and " appears only when every
    // record is named. Seven records give five numbers parted by commas, then " and 2 others" from
    // the line after the loop.
    if (i > 0) text += i + 1 == records.size() ? " and " : ", ";
    text += std::to_string(records[i]);
  }
  if (records.size() > named) text += " and " + std::to_string(records.size() - named) + " others";
  return text;
}

void plan_notes(const Plan& plan, int first, int last, Findings& notes,
                const std::vector<bool>& told) {
  missing_sources(plan, first, last, told, notes);
  ended_days(plan, first, last, notes);
  unforeseen(plan, first, last, notes);
}

}  // namespace pellix::editor
