/*
 * Checks the JSON text that the writer appends to a string its caller owns. One test drives nested
 * objects and arrays call by call, a key before each value in an object; the other writes single
 * strings and compares their escapes.
 */
#include "textio/json_writer.h"

#include <gtest/gtest.h>

namespace pellix::testing {
namespace {

TEST(JsonWriterTest, NestsContainersWithCommasOnlyBetweenItems) {
  std::string out;
  JsonWriter json(out);
  json.begin_object();
  json.key("date");
  json.value("12-23-2026");
  json.key("commands");
  json.begin_array();
  json.begin_object();
  json.key("record");
  json.value(1);
  json.end_object();
  json.begin_array();
  json.end_array();
  json.value(true);
  json.null();
  json.end_array();
  json.key("code");
  // The width is spelt out to reach the 64-bit form, where the record above passes a plain int.
  json.value(int64_t{-62});
  json.end_object();
  EXPECT_EQ(out, R"({"date":"12-23-2026","commands":[{"record":1},[],true,null],"code":-62})");
}

// Bytes from 0x80 up are taken as code points of the same number and written in UTF-8: 0xE9
// becomes U+00E9, the bytes C3 A9. Text already in UTF-8 would thus be encoded again, byte by
// byte.
TEST(JsonWriterTest, WritesEveryByteSoThatItCanBeTakenBack) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"A.TXT", R"("A.TXT")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"tab\tcr\rlf\n\x1a\x7f", R"("tab\u0009cr\u000dlf\u000a\u001a\u007f")"},
      {std::string("\0", 1), R"("\u0000")"},
      // Every control byte, which no JSON reader takes raw, and DEL.
      {std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16) +
           "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f",
       R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\u0008\u0009\u000a\u000b\u000c)"
       R"(\u000d\u000e\u000f\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019)"
       R"(\u001a\u001b\u001c\u001d\u001e\u001f\u007f")"},
      {"\x80\xe9\xff", "\"\xc2\x80\xc3\xa9\xc3\xbf\""},
  };
  for (const auto& c : cases) {
    std::string out;
    JsonWriter(out).value(c.bytes);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace pellix::testing
