#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <span>
#include <unordered_set>

#include "editor/checks/checks.h"
#include "editor/name_check.h"
#include "editor/name_key.h"
#include "editor/plan/plan_notes.h"
#include "editor/files/settings_and_records.h"
#include "editor/shown_text.h"
#include "host/ascii.h"
#include "schedule/calendar_date.h"

namespace pellix::editor {

namespace {

// A record's dates as day numbers, when both are date texts that come and the
// delete date is not before the copy date (else its own findings say why).
struct Period {
  int copy = 0;
  int del = 0;
};

std::optional<int> day_of(const FieldAt& date) {
  if (date_text_problem(date.value) != DateProblem::none) return std::nullopt;
  return day_number(*parse_date(date.value));
}

std::optional<Period> period_of(const RecordIn& record) {
  const auto copy = day_of(record.copy_date);
  const auto del = day_of(record.delete_date);
  if (!copy || !del || *del < *copy) return std::nullopt;
  return Period{*copy, *del};
}

// The screens of the source directory, looked up as a run's copy finds them:
// without regard to case. The directory is listed once, however many records
// there are; a name with a directory in it is looked up on its own.
class SourceScreens {
 public:
  SourceScreens(host::HostFiles& host, const std::string& directory)
      : host_(host), directory_(directory) {
    const host::HostPath found = host_.resolve(directory, false);
    if (found.error != 0 || !host_.look_at(found.path).directory) return;
    try {
      for (const std::string& name : host_.list_directory(found.path)) {
        names_.insert(host::upper_cased(name));
      }
      usable_ = true;
    } catch (const host::HostError&) {
      // A directory that cannot be listed: a run's copies say why.
    }
  }

  bool usable() const { return usable_; }
  bool has(const std::string& name) const {
    if (name.find_first_of("\\/") == std::string::npos) {
      return names_.count(host::upper_cased(name)) != 0;
    }
    return host_.resolve(directory_ + "\\" + name, false).error == 0;
  }

 private:
  host::HostFiles& host_;
  std::string directory_;
  std::unordered_set<std::string> names_;
  bool usable_ = false;
};

// Records that are the same as an earlier one are left out: their finding says so.
void check_sources(const FileReading& schedule, const FileReading& settings,
                   const std::vector<RecordIn>& records, const std::vector<bool>& duplicate,
                   int today, host::HostFiles& host, Findings& findings) {
  if (!settings_complete(settings)) return;
  const std::string directory = settings_of(settings).source_directory;
  if (directory.empty() || name_problem(directory, NameRole::directory)) return;
  const SourceScreens screens(host, directory);
  if (!screens.usable()) return;  // the settings' own finding
  for (size_t number = 1; number <= records.size(); ++number) {
    const RecordIn& record = records[number - 1];
    const auto copy = day_of(record.copy_date);
    const std::string& name = record.source_name.value;
    if (duplicate[number - 1] || !copy || *copy < today) continue;
    if (name_problem(name, NameRole::file_name)) continue;
    if (screens.has(name)) continue;
    findings.push_back({FindingKind::missing_source, schedule.name, record.source_name.line,
                        record_name(number) + ": the source screen " + shown(name) +
                            " is not in the source directory " + shown(directory) +
                            ", so its copy on " + record.copy_date.value +
                            " finds nothing to copy"});
  }
}

uint64_t destination_hash(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : name)
    hash = (hash ^ static_cast<unsigned char>(name_key_char(c))) * 1099511628211ull;
  return hash;
}

int compare_destinations(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const char x = name_key_char(a[i]);
    const char y = name_key_char(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

uint64_t record_hash(const RecordIn& record) {
  uint64_t hash = 0;
  for (const FieldAt* field :
       {&record.copy_date, &record.delete_date, &record.source_name, &record.destination_name}) {
    hash = hash * 1099511628211ull + std::hash<std::string>{}(field->value);
  }
  return hash;
}

// The four values in order, compared byte for byte.
std::array<std::string_view, kRecordFields> values_in(const RecordIn& record) {
  return {record.copy_date.value, record.delete_date.value, record.source_name.value,
          record.destination_name.value};
}

int compare_records(const RecordIn& a, const RecordIn& b) {
  const auto x = values_in(a);
  const auto y = values_in(b);
  for (size_t i = 0; i < kRecordFields; ++i) {
    if (const int order = x[i].compare(y[i])) return order;
  }
  return 0;
}

// A record looked at for duplicates and overlaps, and what orders it among others
// without a copy of its values: the hash first, the values on a tie.
struct Entry {
  uint64_t hash;
  size_t number;
  Period period;
};

// The records that are the same as an earlier one: sorted by their values, each
// run of equal records starts with the earliest, which the others repeat.
std::vector<size_t> same_as_earlier(const std::vector<RecordIn>& records,
                                    std::vector<Entry> entries) {
  std::vector<size_t> earlier(records.size(), 0);
  const auto record = [&](const Entry& e) -> const RecordIn& { return records[e.number - 1]; };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    if (const int order = compare_records(record(a), record(b))) return order < 0;
    return a.number < b.number;
  });
  for (size_t i = 1, first = 0; i < entries.size(); ++i) {
    if (entries[i].hash == entries[first].hash &&
        compare_records(record(entries[i]), record(entries[first])) == 0) {
      earlier[entries[i].number - 1] = entries[first].number;
    } else {
      first = i;
    }
  }
  return earlier;
}

// Records of one destination, in the order of their copy dates, that keep it live
// over the same days: on a day that two periods share, the later copy replaces the
// earlier screen, or the earlier delete takes the later screen away. A period that
// ends on the day another begins shares it harmlessly when the record that deletes
// comes first in the file, since a run handles the records in order.
void check_overlaps(const FileReading& schedule, const std::vector<RecordIn>& records,
                    std::span<const Entry> live, int today, Findings& findings) {
  // Of the records so far, the last day that one keeps the screen live, the first
  // record that reaches it, and the one last in the file among those that do.
  int reach = INT_MIN;
  size_t reaching = 0;
  size_t last_reaching = 0;
  for (const Entry& next : live) {
    if (reaching != 0) {
      const bool replaces = reach > next.period.copy;
      const bool taken_away = reach == next.period.copy && last_reaching > next.number;
      if ((replaces || taken_away) && std::min(reach, next.period.del) >= today) {
        const size_t other = replaces ? reaching : last_reaching;
        const RecordIn& earlier = records[other - 1];
        const RecordIn& record = records[next.number - 1];
        const std::string destination = shown(record.destination_name.value);
        const std::string text =
            replaces ? "its copy on " + record.copy_date.value + " replaces the screen " +
                           destination + " that " + record_name(other) + " keeps live from " +
                           earlier.copy_date.value + " to " + earlier.delete_date.value
                     : record_name(other) + " deletes the same destination " + destination +
                           " on " + record.copy_date.value +
                           " after this record's copy of that day (it comes later in the "
                           "file), so the new screen goes at once";
        findings.push_back({FindingKind::overlapping_records, schedule.name, record.copy_date.line,
                            record_name(next.number) + ": " + text});
      }
    }
    if (next.period.del > reach) {
      reach = next.period.del;
      reaching = last_reaching = next.number;
    } else if (next.period.del == reach) {
      last_reaching = std::max(last_reaching, next.number);
    }
  }
}

// Sorts by destination (its hash first), then by copy date and place in the file,
// and looks at each destination's records in turn.
void check_destinations(const FileReading& schedule, const std::vector<RecordIn>& records,
                        std::vector<Entry> live, int today, Findings& findings) {
  const auto name = [&](const Entry& e) -> std::string_view {
    return records[e.number - 1].destination_name.value;
  };
  for (Entry& entry : live) entry.hash = destination_hash(name(entry));
  std::sort(live.begin(), live.end(), [&](const Entry& a, const Entry& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    if (const int order = compare_destinations(name(a), name(b))) return order < 0;
    if (a.period.copy != b.period.copy) return a.period.copy < b.period.copy;
    return a.number < b.number;
  });
  for (size_t first = 0; first < live.size();) {
    size_t end = first + 1;
    while (end < live.size() && live[end].hash == live[first].hash &&
           compare_destinations(name(live[end]), name(live[first])) == 0) {
      ++end;
    }
    check_overlaps(schedule, records, std::span(live).subspan(first, end - first), today, findings);
    first = end;
  }
}

}  // namespace

void check_plan(const FileReading& schedule, const FileReading& settings, const host::Date& today,
                host::HostFiles& host, Findings& findings) {
  const int now = day_number(today);
  const std::vector<RecordIn> records = records_in(schedule);
  // The records whose dates have passed are information and nothing else.
  std::vector<Entry> ahead;
  ahead.reserve(records.size());
  for (size_t number = 1; number <= records.size(); ++number) {
    const RecordIn& record = records[number - 1];
    const std::optional<Period> period = period_of(record);
    if (period && period->del < now) {
      findings.push_back({FindingKind::dates_passed, schedule.name, record.copy_date.line,
                          record_name(number) + ": its dates " + record.copy_date.value + " and " +
                              record.delete_date.value + " have passed; no run acts on it again"});
      continue;
    }
    ahead.push_back({record_hash(record), number, period.value_or(Period{})});
  }

  const std::vector<size_t> earlier = same_as_earlier(records, ahead);
  std::vector<bool> duplicate(records.size(), false);
  std::vector<Entry> live;
  live.reserve(ahead.size());
  for (const Entry& entry : ahead) {
    const size_t number = entry.number;
    if (earlier[number - 1] != 0) {
      duplicate[number - 1] = true;
      findings.push_back(
          {FindingKind::duplicate_record, schedule.name, records[number - 1].copy_date.line,
           record_name(number) + ": the same as " + record_name(earlier[number - 1]) +
               ", so a run carries out its commands twice"});
    } else if (period_of(records[number - 1])) {
      live.push_back(entry);
    }
  }
  check_sources(schedule, settings, records, duplicate, now, host, findings);
  check_destinations(schedule, records, std::move(live), now, findings);
}

}  // namespace pellix::editor
