#include "editor/commands.h"
#include "editor/line_map.h"
#include "editor/safe_write.h"

namespace pellix::editor {

void fix_line_ends(const Session& session) {
  const Workspace files = session.read();
  for (const FileReading* file : {&files.settings, &files.schedule}) {
    if (!file->opened) continue;
    const std::string_view bytes = file->bytes;
    const std::string_view data = bytes.substr(0, file->data_end);
    if (!has_line_feed_line_ends(data)) continue;
    // What follows an end-of-file mark is no part of the data and stays as it is.
    replace_file(file->name, with_cr_lf_line_ends(data) + std::string(bytes.substr(data.size())));
    session.out << file->name << ": lines now end with CR LF\n";
  }
}

}  // namespace pellix::editor
