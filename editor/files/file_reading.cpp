/*
 * Reads a text file twice: first field by field through the file layer, with a counter underneath
 * that gives each field's offset, then as raw bytes. The second pass supplies the line map that
 * turns the offsets into line numbers. A Failure from the file layer or field reader is stored in
 * the FileReading with its code, while a special file raises FileProblem before anything is
 * opened.
 */
#include "editor/files/file_reading.h"

#include <algorithm>
#include <array>

#include "editor/files/counting_files.h"
#include "editor/edit_error.h"
#include "textio/field_reader.h"
#include "textio/file_table.h"
#include "textio/full_path.h"

namespace pellix::editor {

namespace {

// The whole file through the platform's file services, past any end-of-file mark.
std::string whole_file(host::Files& files, std::string_view name) {
  const FullPath path = make_full_path(name, files);
  const host::Result<uint16_t> opened = files.open(path.spelled, host::Access::read);
  if (!opened.ok()) return {};
  std::string bytes;
  std::array<uint8_t, 16384> chunk;
  for (;;) {
    // The count is a uint16_t, so the chunk must stay smaller than 65536 bytes.
    const host::Result<uint16_t> got = files.read(opened.value, chunk.data(), chunk.size());
    if (!got.ok() || got.value == 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), got.value);
  }
  files.close(opened.value);
  return bytes;
}

size_t skip_spaces(std::string_view data, size_t at) {
  while (at < data.size() && data[at] == ' ') ++at;
  return at;
}

// Reads the fields; a failure ends the reading and is kept with its place.
void read_fields(FileTable& table, CountingFiles& counting, int number, size_t max_fields,
                 FileReading& reading) {
  FieldReader reader(table);
  const FileRecord& file = *table.find(number);
  // Bytes read from the platform less those still waiting in the buffer.
  const auto offset = [&] {
    // With 512 bytes read, 512 buffered and 40 of them handed out, the next field starts at 512 -
    // (512 - 40) = 40.
    return static_cast<size_t>(counting.position(file.handle)) -
           (file.buffered_count - file.buffer_position);
  };
  size_t started = offset();
  try {
    while (reading.fields.size() < max_fields && table.end_of_file(number) == 0) {
      FieldAt field;
      // Noted before the read, so that the handler below still has the place when the read throws.
      field.start = started = offset();
      reader.begin_reading(number);
      reader.read_text_field(field.value);
      reader.end_read_statement();
      field.end = offset();
      reading.fields.push_back(std::move(field));
    }
  } catch (const Failure& failure) {
    reader.abandon();
    reading.failure = failure.code;
    reading.failure_offset = started;
  }
}

}  // namespace

std::string special_file_kind(host::HostFiles& host, std::string_view name) {
  const host::HostPath found = host.resolve(name, false);
  if (found.error != 0) return "";
  const host::PathFacts facts = host.look_at(found.path);
  return facts.exists() ? std::string(host::special_kind(facts.kind)) : "";
}

FileReading read_file(host::Files& files, const host::Process& process, host::HostFiles& host,
                      std::string_view name, size_t max_fields) {
  if (const std::string kind = special_file_kind(host, name); !kind.empty()) {
    throw FileProblem{std::string(name) + ": cannot be read (it is " + kind +
                      ", not a regular file)"};
  }
  FileReading reading;
  reading.name = name;
  {
    // The table works through `counting`, which is declared first so that it outlives it; the
    // block ends both before the file is opened again for its bytes.
    CountingFiles counting(files);
    FileTable table(counting, process);
    const int number = table.lowest_free_number();
    try {
      table.open(name, number, -1, FileMode::reading);
      reading.opened = true;
    } catch (const Failure& failure) {
      reading.failure = failure.code;
      // Bytes, fields and lines stay empty here; missing() tells an absent file from other
      // failures by the code.
      return reading;
    }
    read_fields(table, counting, number, max_fields, reading);
    try {
      table.close_all();
    } catch (const Failure& failure) {
      // An earlier failure is kept, since failure_offset belongs to it.
      if (reading.failure == 0) reading.failure = failure.code;
    }
  }

  reading.bytes = whole_file(files, name);
  // Without a mark, find gives npos and the minimum is the file's size.
  reading.data_end =
      std::min(reading.bytes.find(static_cast<char>(kEndOfFileMark)), reading.bytes.size());
  const std::string_view data = std::string_view(reading.bytes).substr(0, reading.data_end);
  reading.lines = LineMap(std::string(data));
  for (FieldAt& field : reading.fields) {
    // The recorded start is where the previous read stopped, so spaces may precede the field: two
    // spaces at offset 4 move it to 6, and the line is looked up from there.
    field.start = skip_spaces(data, field.start);
    field.line = reading.lines.line_of(field.start);
  }
  reading.failure_offset = skip_spaces(data, reading.failure_offset);
  return reading;
}

}  // namespace pellix::editor
