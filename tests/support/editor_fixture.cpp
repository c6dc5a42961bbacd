/*
 * Makes a temporary tree the current directory for a test's lifetime, so the editor and the
 * read-back both find their files by bare names. edit runs the editor on a fresh POSIX machine and
 * keeps its two streams; read_as_run then takes what is on disk through the file table and field
 * reader.
 */
#include "tests/support/editor_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "editor/editor.h"
#include "host/posix/posix_machine.h"
#include "host/sim/sim_clock.h"
#include "textio/field_reader.h"
#include "textio/file_table.h"

namespace pellix::testing {

EditorTest::EditorTest() : previous_directory_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(tree_.root());
}

EditorTest::~EditorTest() {
  // The body runs before tree_ is destroyed, so the tree is no longer the current directory by
  // then.
  std::filesystem::current_path(previous_directory_);
}

void EditorTest::make_directories() const {
  std::filesystem::create_directory(tree_.path("live"));
  std::filesystem::create_directory(tree_.path("screens"));
}

EditRun EditorTest::edit(const std::vector<std::string>& arguments) {
  posix::PosixMachine posix;
  const host::Machine host = posix.machine();
  sim::SimClock clock;
  if (today_) clock.set_date(*today_);
  host::Machine machine{host.video, host.console, host.files, host.process,
                        today_ ? static_cast<host::Clock&>(clock) : host.clock, host.host_files};
  std::ostringstream out;
  std::ostringstream err;
  const int status = editor::run_editor(arguments, machine, out, err);
  return {status, out.str(), err.str()};
}

// A failure keeps the settings and records already read; a record cut short in its four fields is
// not added.
RunReading EditorTest::read_as_run() {
  posix::PosixMachine posix;
  host::Machine machine = posix.machine();
  FileTable files(machine.files, machine.process);
  FieldReader reader(files);
  RunReading reading;
  try {
    files.open("pellix.CFG", 1, -1, FileMode::reading);
    for (int item = 0; item < 3; ++item) {
      std::string setting;
      reader.begin_reading(1);
      reader.read_text_field(setting);
      reader.end_read_statement();
      reading.settings.push_back(setting);
    }
    // Number 1 is given up here because the schedule is opened under it next.
    const std::array settings_number{1};
    files.close(settings_number);
    files.open("post.dat", 1, -1, FileMode::reading);
    while (files.end_of_file(1) == 0) {
      std::array<std::string, 4> record;
      reader.begin_reading(1);
      for (std::string& field : record) reader.read_text_field(field);
      reader.end_read_statement();
      reading.records.push_back(record);
    }
  } catch (const Failure& failure) {
    // The failure may have come between begin_reading and end_read_statement, so the open
    // statement is dropped before the files are closed.
    reader.abandon();
    reading.failure = failure.code;
  }
  files.close_all();
  return reading;
}

}  // namespace pellix::testing
