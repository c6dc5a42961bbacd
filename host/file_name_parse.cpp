/*
 * Parses a drive, a name and an extension out of text into the fixed, blank-padded fields of a
 * file control block. Leading white space or separators are skipped, then each part starts where
 * the one before ended, and the caller's position moves to the first character not taken. Control
 * flags let a part absent from the text keep what the block already holds. The result tells of a
 * bad drive or of wildcards.
 */
#include "host/file_name_parse.h"

#include <algorithm>
#include <string_view>

#include "host/ascii.h"

namespace pellix::host {
namespace {

constexpr size_t kDrive = 0;
constexpr size_t kName = 1;
constexpr size_t kNameLength = 8;
constexpr size_t kExtension = 9;
constexpr size_t kExtensionLength = 3;

bool is_white(uint8_t c) {
  return c == ' ' || c == '\t';
}

bool is_separator(uint8_t c) {
  return is_white(c) ||
         std::string_view(":.;,=+").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_terminator(uint8_t c) {
  return c < 0x20 || c == ' ' ||
         std::string_view(".\"/\\[]:|<>+=;,").find(static_cast<char>(c)) != std::string_view::npos;
}

uint8_t upper(uint8_t c) {
  return static_cast<uint8_t>(upper_cased(static_cast<char>(c)));
}

// Reads one name field at `at` into `field` (already blanked): up to `length`
// characters stored, the rest up to the next terminator taken and dropped.
size_t read_field(const std::string& text, size_t at, uint8_t* field, size_t length) {
  size_t stored = 0;
  for (; at < text.size() && !is_terminator(static_cast<uint8_t>(text[at])); ++at) {
    const uint8_t c = static_cast<uint8_t>(text[at]);
    if (c == '*') {
      std::fill(field + stored, field + length, static_cast<uint8_t>('?'));
      stored = length;
    } else if (stored < length) {
      field[stored++] = upper(c);
    }
  }
  return at;
}

}  // namespace

uint8_t parse_file_name(const std::string& text, size_t& position, uint8_t control,
                        FileControlBlock& block) {
  // Past the end this gives -1, which equals no character, so the tests below need no length
  // checks.
  auto at_char = [&](size_t i) -> int {
    return i < text.size() ? static_cast<uint8_t>(text[i]) : -1;
  };
  size_t at = std::min(position, text.size());
  while (at < text.size() &&
         (control & parse_flag::skip_separators ? is_separator(static_cast<uint8_t>(text[at]))
                                                : is_white(static_cast<uint8_t>(text[at])))) {
    ++at;
  }

  uint8_t result = parse_result::plain;
  bool drive_given = false;
  if (at_char(at) >= 0 && !is_terminator(static_cast<uint8_t>(at_char(at))) &&
      at_char(at + 1) == ':') {
    const uint8_t letter = upper(static_cast<uint8_t>(at_char(at)));
    if (letter >= 'A' && letter <= 'Z') {
      block.bytes[kDrive] = static_cast<uint8_t>(letter - 'A' + 1);
      drive_given = true;
    } else {
      result = parse_result::bad_drive;
    }
    // A bad drive is skipped too, and the name and extension after it are still parsed.
    at += 2;
  }
  if (!drive_given && !(control & parse_flag::keep_drive)) block.bytes[kDrive] = 0;

  uint8_t name[kNameLength];
  std::fill(std::begin(name), std::end(name), static_cast<uint8_t>(' '));
  const size_t name_end = read_field(text, at, name, kNameLength);
  if (name_end > at || !(control & parse_flag::keep_name)) {
    std::copy(std::begin(name), std::end(name), block.bytes.begin() + kName);
  }
  at = name_end;

  uint8_t extension[kExtensionLength];
  std::fill(std::begin(extension), std::end(extension), static_cast<uint8_t>(' '));
  // A point with nothing after it counts as an extension given: it blanks the field even under
  // keep_extension.
  const bool point = at_char(at) == '.';
  if (point) at = read_field(text, at + 1, extension, kExtensionLength);
  if (point || !(control & parse_flag::keep_extension)) {
    std::copy(std::begin(extension), std::end(extension), block.bytes.begin() + kExtension);
  }

  position = at;
  if (result == parse_result::bad_drive) return result;
  // The search covers the block and not the text, so a question mark in a kept name or extension
  // also reports wildcards.
  const auto fields = block.bytes.begin() + kName;
  const auto fields_end = fields + kNameLength + kExtensionLength;
  return std::find(fields, fields_end, '?') != fields_end ? parse_result::wildcards
                                                          : parse_result::plain;
}

}  // namespace pellix::host
