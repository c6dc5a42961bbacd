// Fields written by pellix-edit read back by the field reader value for value,
// with quotes only where a value needs them.
#include "editor/files/field_text.h"

#include <gtest/gtest.h>

#include "editor/edit_error.h"
#include "host/posix/posix_machine.h"
#include "tests/support/editor_fixture.h"
#include "textio/field_reader.h"
#include "textio/file_table.h"

namespace pellix::testing {
namespace {

class FieldTextTest : public EditorTest {
 protected:
  // Every field of the file, one read statement each, until its end.
  std::vector<std::string> fields_of(const std::string& name) {
    posix::PosixMachine posix;
    host::Machine machine = posix.machine();
    FileTable files(machine.files, machine.process);
    FieldReader reader(files);
    files.open(name, 1, -1, FileMode::reading);
    std::vector<std::string> fields;
    while (files.end_of_file(1) == 0) {
      reader.begin_reading(1);
      reader.read_text_field(fields.emplace_back());
      reader.end_read_statement();
    }
    files.close_all();
    return fields;
  }
};

TEST_F(FieldTextTest, EveryValueReadsBackAndOnlyThoseThatNeedThemGetQuotes) {
  const struct {
    std::string value;
    bool quoted;
  } cases[] = {
      {"A.TXT", false},
      {"C:\\SCREENS\\LIVE", false},
      {"", false},
      {"a\"b", false},  // a double quote inside an unquoted value stays
      {"ab\t", false},  // a trailing tab stays
      {"\xE9t\xE9", false},
      {"a,b", true},
      {" lead", true},
      {"trail ", true},
      {"\ttab", true},
      {"\"", false},  // cannot be written: see below
      {"two\r\nlines", true},
      {"lf\nalone", true},
  };
  std::vector<std::string> values;
  std::string line;
  for (const auto& c : cases) {
    const auto text = editor::field_text(c.value);
    if (c.value == "\"") {
      EXPECT_FALSE(text) << "a lone double quote reads back neither way";
      continue;
    }
    ASSERT_TRUE(text) << c.value;
    EXPECT_EQ(!text->empty() && text->front() == '"', c.quoted) << c.value;
    values.push_back(c.value);
  }
  // All on one line, and each on a line of its own.
  write("one.txt", editor::line_of_fields(values, "test"));
  std::string own_lines;
  for (const std::string& value : values) own_lines += editor::line_of_fields({value}, "test");
  write("own.txt", own_lines);
  EXPECT_EQ(fields_of("one.txt"), values);
  EXPECT_EQ(fields_of("own.txt"), values);
}

TEST_F(FieldTextTest, ValuesNoFieldGivesBackAreRefused) {
  for (const std::string& value :
       {std::string("a \"b\" c "), std::string("nul\0", 4), std::string("mark\x1a")}) {
    EXPECT_FALSE(editor::field_text(value)) << value;
    EXPECT_THROW(editor::line_of_fields({value}, "test"), editor::FileProblem);
  }
}

}  // namespace
}  // namespace pellix::testing
