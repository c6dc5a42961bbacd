/*
 * Checks the exact text JsonWriter puts into the caller's string, first for nested containers,
 * where the writer itself must place commas and colons, then for strings with bytes that JSON
 * cannot hold as they are.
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
  // An empty array between two other items: it needs a comma before and after it, but none inside.
  json.begin_array();
  json.end_array();
  json.value(true);
  json.null();
  json.end_array();
  json.key("code");
  json.value(int64_t{-62});
  json.end_object();
  EXPECT_EQ(out, R"({"date":"12-23-2026","commands":[{"record":1},[],true,null],"code":-62})");
}

TEST(JsonWriterTest, WritesEveryByteSoThatItCanBeTakenBack) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"A.TXT", R"("A.TXT")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"tab\tcr\rlf\n\x1a\x7f", R"("tab\u0009cr\u000dlf\u000a\u001a\u007f")"},
      {std::string("\0", 1), R"("\u0000")"},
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
