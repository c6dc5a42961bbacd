#pragma once
// The file-name parse service that fills an unopened file control block from text,
// shared by both machines: it calls no OS.
//
// Characters, as bytes of the text:
// - white space: space and tab. Leading white space is always skipped.
// - separators: white space and  : . ; , = +  With control bit 0 (skip_separators) a
//   leading run of separators and white space is skipped, so a point there is taken
//   as a separator, not as the start of an extension.
// - terminators: the bytes 00 to 1F, space, tab and  . " / \ [ ] : | < > + = ; ,
//   The end of the text is a terminator too. A point right after the name is taken
//   once as the start of the extension; any later point ends the parse.
//
// A drive is any character that is not a terminator followed by a colon: A to Z (in
// either case) give the drive number 1 to 26; any other character is an invalid
// drive: both characters are taken, the drive byte is handled as if the text gave no
// drive, the name is parsed as usual and the result is bad_drive.
//
// The name takes up to 8 characters, the extension after the point up to 3; a to z
// are upper-cased, other bytes are stored as they are; characters beyond the field's
// length are taken up to the next terminator and dropped. A `*` fills the rest of its
// field with `?`. The extension counts as given when the point is there, even with
// nothing after it. A field the text does not give is kept with its keep_ control bit
// and otherwise set to 0 (drive) or blanks. Bytes 12 to 15 of the block are left.
//
// The result is bad_drive for an invalid drive, else wildcards when the name or the
// extension of the block now holds a `?`, else plain. `position` is left at the first
// character not taken.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/process.h"

namespace pellix::host {

uint8_t parse_file_name(const std::string& text, size_t& position, uint8_t control,
                        FileControlBlock& block);

}  // namespace pellix::host
