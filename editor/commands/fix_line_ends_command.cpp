#include "editor/commands/commands.h"
#include "editor/files/file_edit.h"
#include "editor/files/line_map.h"
#include "textio/file_record.h"

namespace pellix::editor {

namespace {

bool has_line_feed_data(std::string_view bytes) {
  return has_line_feed_line_ends(bytes.substr(0, bytes.find(static_cast<char>(kEndOfFileMark))));
}

}  // namespace

void fix_line_ends(const Session& session) {
  const Workspace files = session.read();
  for (const FileReading* file : {&files.settings, &files.schedule}) {
    if (!file->opened || !has_line_feed_data(file->bytes)) continue;
    // Mended from what is read under the lock, which may differ from the first look.
    FileEdit edit(session, file->name);
    if (!edit.bytes() || !has_line_feed_data(*edit.bytes())) continue;
    const std::string_view bytes = *edit.bytes();
    const std::string_view data = bytes.substr(0, bytes.find(static_cast<char>(kEndOfFileMark)));
    // What follows an end-of-file mark is no part of the data and stays as it is.
    edit.replace(with_cr_lf_line_ends(data) + std::string(bytes.substr(data.size())));
    session.out << file->name << ": lines now end with CR LF\n";
  }
}

}  // namespace pellix::editor
