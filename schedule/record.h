#pragma once
// A schedule record: the next four fields of the schedule file, in this order.
// Whoever needs more than a field's text (where it stands in the file, say) keeps
// the four fields as a RecordOf its own field type.
#include <cstddef>
#include <string>
#include <string_view>

namespace pellix {

inline constexpr size_t kRecordFields = 4;

template <class Field>
struct RecordOf {
  Field copy_date;
  Field delete_date;
  Field source_name;
  Field destination_name;
};

using Record = RecordOf<std::string>;
// A record's four fields as views of text held elsewhere.
using RecordView = RecordOf<std::string_view>;

inline RecordView view_of(const Record& r) {
  return {r.copy_date, r.delete_date, r.source_name, r.destination_name};
}

}  // namespace pellix
