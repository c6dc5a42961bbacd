#pragma once
// One text file of the current directory read as a run reads it: its fields, one
// read statement each, through the file layer and the field reader, with where each
// field stands in the file; and the file's bytes, for what the fields cannot show.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/files/line_map.h"
#include "host/files.h"
#include "host/host_files.h"
#include "host/process.h"
#include "textio/failure.h"

namespace pellix::editor {

struct FieldAt {
  std::string value;  // as the field reader gives it
  size_t start = 0;   // offset of the field's first byte other than a space
  size_t end = 0;     // offset of the first byte that its read left unread
  int line = 0;       // the line of `start`
};

struct FileReading {
  std::string name;
  bool opened = false;
  ErrorCode failure = 0;      // the code that ended the reading; 0 when it reached the end
  size_t failure_offset = 0;  // where the failing field would have started
  std::vector<FieldAt> fields;
  std::string bytes;    // the whole file
  size_t data_end = 0;  // where its readable data ends: at the first end-of-file mark
  LineMap lines;        // of the readable data

  bool missing() const { return !opened && failure == code::file_not_found; }
  int failure_line() const { return lines.line_of(failure_offset); }
};

// What the file `name` of the current directory leads to on `host` when it is
// there and is neither a regular file nor a directory: "a FIFO", "a character
// device", ...; empty otherwise.
std::string special_file_kind(host::HostFiles& host, std::string_view name);

// Reads `name` through `files` up to its end, or up to `max_fields` fields; what
// it is, `host` says. A run reads a FIFO
// or a device as its data come; an edit reads neither (reading a FIFO would take
// the data meant for a run, and a device's data need not end): for one of them,
// or a socket, it raises FileProblem and reads nothing.
FileReading read_file(host::Files& files, const host::Process& process, host::HostFiles& host,
                      std::string_view name, size_t max_fields);

}  // namespace pellix::editor
