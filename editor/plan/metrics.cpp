/*
 * Turns a judged status into gauge families of the Prometheus text format. status_metrics works
 * out the last run's time and exit status, then hands one family after another to an Exposition,
 * which puts the directory label on each sample and gathers the text. A value that is not known
 * stays an empty optional until the Exposition leaves out its family, so a missing family and a 0
 * say different things. label_value makes the directory's bytes fit for a quoted label, with
 * utf8_length telling which of them may pass as they are.
 */
#include "editor/plan/metrics.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace pellix::editor {

namespace {

constexpr int64_t kNanoseconds = 1'000'000'000;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t utf8_length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // `text` must hold at least one byte, since the lead is read before the size is looked at.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // Only the second byte's range depends on the lead; later bytes are 0x80 to 0xBF. After 0xE0,
  // for example, 0x9F fails and 0xA0 passes.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // 0x80 to 0xBF can only continue a sequence, and 0xC0 and 0xC1 could only start overlong ones,
  // so none of them is taken as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed; this has to be known before the
  // later bytes are read.
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

struct Sample {
  std::string labels;  // more labels after the directory's: `state="in_place"`
  int64_t value = 0;
};

// The samples of one family, after its HELP and TYPE lines; nothing for none.
class Exposition {
 public:
  explicit Exposition(const std::string& directory)
      : directory_("directory=\"" + label_value(directory) + "\"") {}

  // The name, the help and the samples' labels are written as they come, so the caller must have
  // them in the format's own form; only the directory is escaped by this class.
  void gauge(std::string_view name, std::string_view help, const std::vector<Sample>& samples) {
    if (samples.empty()) return;
    text_ += "# HELP " + std::string(name) + " " + std::string(help) + "\n";
    text_ += "# TYPE " + std::string(name) + " gauge\n";
    for (const Sample& sample : samples) {
      text_ += std::string(name) + "{" + directory_;
      if (!sample.labels.empty()) text_ += "," + sample.labels;
      text_ += "} " + std::to_string(sample.value) + "\n";
    }
  }
  void gauge(std::string_view name, std::string_view help, std::optional<int64_t> value) {
    if (value) gauge(name, help, std::vector<Sample>{{{}, *value}});
  }

  // Moves the text out, so it can be called only on an object that is done with.
  std::string text() && { return std::move(text_); }

 private:
  std::string directory_;
  std::string text_;
};

// When the last run ended and with what status, as the log and the report tell:
// nothing with the log off, for then a report may be of any run before.
struct LastRun {
  std::optional<int64_t> time;
  std::optional<int64_t> exit_status;
};

LastRun last_run(const Judged& judged) {
  const Status& status = judged.status;
  const RunHistory& history = judged.here.history;
  if (!judged.here.plan || !status.log_kept) return {};
  if (status.last_run_failed) {
    // Relies on last_run_failed being set only when the history holds a report.
    const ErrorReport& report = *history.report;
    // File times are in nanoseconds and the division drops the fraction: 1'700'000'000'900'000'000
    // becomes 1'700'000'000. A report code of 0 leaves the time but no exit status, since a 0
    // there would read as a run that went well.
    return {report.written / kNanoseconds,
            report.code == 0 ? std::nullopt : std::optional<int64_t>(report.code)};
  }
  if (!status.last_account) return {};
  return {history.log_written / kNanoseconds, 0};
}

}  // namespace

std::string label_value(std::string_view text) {
  std::string value;
  value.reserve(text.size());
  while (!text.empty()) {
    const char c = text.front();
    if (c == '\\' || c == '"') {
      value += '\\';
      value += c;
    } else if (c == '\n') {
      value += "\\n";
    } else if (const size_t length = utf8_length(text); length > 0) {
      value += text.substr(0, length);
      text.remove_prefix(length);
      continue;
    } else {
      // Only one byte is replaced, and reading goes on at the next. A text ending in 0xE2 0x82
      // gets two replacement characters: the first because the sequence is cut short, the second
      // because 0x82 cannot lead.
      value += kReplacement;
    }
    text.remove_prefix(1);
  }
  return value;
}

std::string status_metrics(const Judged& judged, const host::Clock& clock) {
  const Status& status = judged.status;
  const bool planned = judged.here.plan.has_value();
  Exposition out(judged.directory);
  const LastRun run = last_run(judged);
  out.gauge("pellix_last_run_timestamp_seconds",
            "When the last run ended, as the activity log or the error report it wrote last "
            "was written; only with the log kept.",
            run.time);
  out.gauge("pellix_last_run_exit_status",
            "The exit status of the last run: 0, or the error code it failed with; only with "
            "the log kept.",
            run.exit_status);
  if (planned && status.log_kept) {
    const auto in_place = static_cast<int64_t>(std::count_if(
        status.missed.begin(), status.missed.end(), [](const MissedDay& d) { return d.in_place; }));
    const auto missed = static_cast<int64_t>(status.missed.size());
    // Both samples are written even when they are 0. Five missed days, two of them in place, give
    // 3 and 2.
    out.gauge("pellix_missed_runs",
              "Days since the log's first account with commands and no run, as status lists "
              "them: in_place when the live directory is as those days would have left it.",
              {{"state=\"needs_attention\"", missed - in_place}, {"state=\"in_place\"", in_place}});
  }
  // Without a plan these families are left out, as a 0 would claim that no screen is out of place.
  if (planned) {
    out.gauge("pellix_screens_out_of_place",
              "Screens of the live directory that are not as the schedule says: missing, still "
              "there, or not the bytes of their source.",
              static_cast<int64_t>(status.drift.size()));
    out.gauge("pellix_screens_not_live",
              "Screens due to be live whose copy finds no source screen, today's run "
              "included.",
              static_cast<int64_t>(status.not_live.size()));
    out.gauge("pellix_records", "The records of the schedule file.",
              static_cast<int64_t>(judged.here.plan->records.size()));
  }
  if (status.next_change) {
    const std::optional<int64_t> midnight =
        clock.local_midnight(date_of_day(*status.next_change));
    out.gauge("pellix_next_change_timestamp_seconds",
              "The start, in local time, of the next day whose run copies or deletes a "
              "screen.",
              midnight);
  }
  // This family depends on neither the plan, the log nor a next change, so the output is never
  // empty.
  out.gauge("pellix_problems",
            "Problems in the settings or the schedule that end every run.",
            static_cast<int64_t>(status.problems.size()));
  return std::move(out).text();
}

}  // namespace pellix::editor
