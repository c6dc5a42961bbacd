/*
 * Sorts file kinds for messages and for writing, from fixed phrases and plain comparisons.
 */
#include "host/host_files.h"

namespace pellix::host {

const char* kind_name(FileKind kind) {
  switch (kind) {
    case FileKind::regular:
      return "a regular file";
    case FileKind::directory:
      return "a directory";
    case FileKind::fifo:
      return "a FIFO";
    case FileKind::character_device:
      return "a character device";
    case FileKind::block_device:
      return "a block device";
    case FileKind::socket:
      return "a socket";
    // FileKind::other lands here, as would a kind added without a case.
    default:
      return "a special file";
  }
}

bool written_as_file(FileKind kind) {
  return kind == FileKind::regular || kind == FileKind::character_device;
}

// The view stays valid because kind_name returns string literals.
std::string_view special_kind(FileKind kind) {
  if (kind == FileKind::regular || kind == FileKind::directory) return {};
  return kind_name(kind);
}

}  // namespace pellix::host
