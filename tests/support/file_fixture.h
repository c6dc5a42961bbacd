#pragma once
// A file table on simulated files and a simulated platform version, with helpers
// that read a whole file through it and write lines to it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/sim/sim_files.h"
#include "host/sim/sim_process.h"
#include "tests/support/expect_failure.h"
#include "textio/file_table.h"

namespace pellix::testing {

class FilesTest : public ::testing::Test {
 protected:
  // Everything the file under `number` still has to give.
  std::string read_rest(int number) {
    FileRecord* file = table.find(number);
    EXPECT_NE(file, nullptr) << "nothing open under " << number;
    std::string bytes;
    if (file == nullptr) return bytes;
    for (int ch; (ch = table.next_character(*file)) != FileTable::kEndOfData;) {
      bytes += static_cast<char>(ch);
    }
    return bytes;
  }

  // One output statement: the text and a line end.
  void write_line(int number, std::string_view text) {
    FileRecord& file = table.begin_writing(number);
    table.write_text(file, text);
    table.end_of_line(file);
    table.end_statement(file);
  }

  sim::SimFiles files;
  sim::SimProcess process;
  FileTable table{files, process};
};

}  // namespace pellix::testing
