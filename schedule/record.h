#pragma once
// A schedule record: the next four fields of the schedule file, in this order.
// Whoever needs more than a field's text (where it stands in the file, say) keeps
// the four fields as a RecordOf its own field type.
#include <cstddef>
#include <string>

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

}  // namespace pellix
