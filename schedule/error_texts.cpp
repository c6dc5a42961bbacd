/*
 * Maps an error code to its fixed text with one switch. The views point at string literals, so a
 * caller may keep them for as long as the program runs.
 */
#include "schedule/error_texts.h"

namespace pellix {

std::string_view error_text(ErrorCode code) {
  switch (code) {
    case 5: return "Illegal function call";
    case 7: return "Out of memory";
    case 14: return "Out of string space";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 72: return "Disk-media error";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case code::dos_memory_arena_error: return "DOS memory-arena error";
    case code::far_heap_corrupt: return "Far heap corrupt";
    // The same words as for code 7, so the text alone does not tell the two apart; failure_phrase
    // puts the number in front.
    case code::out_of_memory_at_start: return "Out of memory";
    case code::requires_dos_2_10: return "Requires DOS 2.10 or later";
    // Listed with an empty text so that it does not fall to the default.
    case code::dos_version_below_2: return "";
    default: return "Unprintable error";
  }
}

}  // namespace pellix
