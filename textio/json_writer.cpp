/*
 * Appends JSON to a string as calls arrive, with next_item() placing the commas before keys,
 * values and opening brackets. Begin and end calls must pair, since each close() pops what an
 * open() pushed.
 */
#include "textio/json_writer.h"

namespace pellix {

void JsonWriter::next_item() {
  // A value straight after its key takes no comma: in {"a":1,"b":2} the comma comes with key b,
  // while the 1 and 2 only clear the flag.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

void JsonWriter::open(char bracket) {
  next_item();
  out_ += bracket;
  first_.push_back(true);
}

void JsonWriter::close(char bracket) {
  out_ += bracket;
  first_.pop_back();
}

void JsonWriter::key(std::string_view name) {
  next_item();
  string(name);
  out_ += ':';
  after_key_ = true;
}

void JsonWriter::value(std::string_view text) {
  next_item();
  string(text);
}

void JsonWriter::value(int64_t number) {
  next_item();
  out_ += std::to_string(number);
}

void JsonWriter::value(bool truth) {
  next_item();
  out_ += truth ? "true" : "false";
}

void JsonWriter::null() {
  next_item();
  out_ += "null";
}

void JsonWriter::string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '"' || byte == '\\') {
      out_ += '\\';
      out_ += ch;
    } else if (byte < 0x20 || byte == 0x7F) {
      out_ += "\\u00";
      out_ += kHex[byte >> 4];
      out_ += kHex[byte & 0xF];
    } else if (byte < 0x80) {
      out_ += ch;
    } else {
      // U+0080 to U+00FF in UTF-8: two bytes.
      out_ += static_cast<char>(0xC0 | (byte >> 6));
      // E9 hex becomes C3 A9: the top two bits go in the first byte, the low six here.
      out_ += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  out_ += '"';
}

}  // namespace pellix
