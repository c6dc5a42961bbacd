// The field reader on arbitrary bytes as the schedule file: read statements of four
// fields, as the rotation pass makes them, until the end-of-file test says -1 or a
// read fails. A read may fail only with 62, 5 or 14; a value never exceeds the
// longest text value, never holds a byte 0 (those are dropped), and the failing
// field's variable keeps its old value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "host/sim/sim_files.h"
#include "host/sim/sim_process.h"
#include "textio/failure.h"
#include "textio/field_reader.h"
#include "textio/file_table.h"
#include "textio/text_value.h"

using namespace pellix;
using fuzz::check;

namespace {

// No field can take this value: it holds a byte 0.
const std::string kUnread("\0unread", 7);

void check_value(const std::string& value) {
  check(value.size() <= kMaxTextLength, "a value is at most 32,767 bytes");
  check(value.find('\0') == std::string::npos, "a value holds no byte 0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::SimFiles files;
  sim::SimProcess process;
  files.add_file("C:\\POST.DAT", std::string(reinterpret_cast<const char*>(data), size));
  FileTable table(files, process);
  table.open("C:\\POST.DAT", 1, -1, FileMode::reading);
  FieldReader reader(table);

  size_t statements = 0;
  while (table.end_of_file(1) == 0) {
    // Every field takes at least one byte, so the statements are bounded.
    check(++statements <= size, "every read statement consumes bytes");
    std::array<std::string, 4> fields;
    fields.fill(kUnread);
    reader.begin_reading(1);
    size_t read = 0;
    try {
      for (; read < fields.size(); ++read) reader.read_text_field(fields[read]);
    } catch (const Failure& failure) {
      check(failure.code == code::input_past_end || failure.code == code::illegal_function_call ||
                failure.code == code::out_of_string_space,
            "a read fails only with 62, 5 or 14");
      check(fields[read] == kUnread, "the failing field's variable keeps its value");
      for (size_t i = 0; i < read; ++i) check_value(fields[i]);
      // 62 comes only from the end of the data, which the end-of-file test then shows.
      if (failure.code == code::input_past_end) {
        check(table.end_of_file(1) == -1, "after 62 the end-of-file test is -1");
      }
      reader.abandon();
      break;
    }
    reader.end_read_statement();
    for (const std::string& field : fields) check_value(field);
  }
  table.close_all();
  check(files.open_handles() == 0, "closing every file gives every handle back");
  return 0;
}
