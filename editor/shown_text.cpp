/*
 * Tests whether a value can stand bare in a message and builds the quoted form when it cannot.
 */
#include "editor/shown_text.h"

#include <cstdio>

namespace pellix::editor {

namespace {
bool prints(unsigned char c) {
  return c >= 32 && c < 127;
}
}  // namespace

std::string shown(std::string_view value) {
  // The test for empty has to come first, as front and back need a character.
  bool plain = !value.empty() && value.front() != ' ' && value.back() != ' ';
  for (const char c : value) plain = plain && prints(static_cast<unsigned char>(c)) && c != '"';
  if (plain) return std::string(value);
  std::string text = "\"";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // A quote inside goes out as \x22, so it cannot end the text early.
    if (prints(byte) && c != '"') {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text + "\"";
}

}  // namespace pellix::editor
