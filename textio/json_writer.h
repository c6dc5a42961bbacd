#pragma once
// JSON text for scripts and dashboards: objects, arrays, strings, whole numbers,
// booleans and null, written compactly into a string. The texts of the two files
// are bytes, not Unicode: a byte from 80 to FF hex is written as the character of
// the same number (U+0080 to U+00FF), so a reader gets every byte back by taking
// each character as one byte (Latin-1), and a control byte as \u00XX.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  // The name of the next member of the object under way.
  void key(std::string_view name);

  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  void value(int64_t number);
  void value(int number) { value(static_cast<int64_t>(number)); }
  void value(bool truth);
  void null();

 private:
  // A comma before every value or member but the first of its container.
  void next_item();
  void open(char bracket);
  void close(char bracket);
  void string(std::string_view text);

  std::string& out_;
  std::vector<bool> first_;  // one per open container: nothing written in it yet
  bool after_key_ = false;
};

// A member `name` whose value `write` writes, or null when it is not `known`.
template <class Write>
void member_or_null(JsonWriter& json, std::string_view name, bool known, Write write) {
  json.key(name);
  if (known) {
    write();
  } else {
    json.null();
  }
}

}  // namespace pellix
