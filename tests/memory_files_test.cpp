// The store of files in memory that the simulated machine, the dry run and the
// editor's served file share: handles, the bytes moved, cuts, and a hole that
// reads as zeros or from where its bytes still lie.
#include "host/memory_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pellix::testing {
namespace {

using namespace std::string_literals;
using host::Access;
using host::MemoryFile;
using host::MemoryFiles;
using host::SeekFrom;
namespace err = host::dos_error;

constexpr int64_t k5GiB = int64_t{5} << 30;

std::shared_ptr<MemoryFile> file_of(int64_t hole, std::string bytes) {
  return std::make_shared<MemoryFile>(MemoryFile{hole, std::move(bytes)});
}

host::Result<uint16_t> write(MemoryFiles& store, uint16_t handle, const std::string& bytes) {
  return store.write(handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                     static_cast<uint16_t>(bytes.size()));
}

// One read of up to `count` bytes; what it gave, or "!" and the error.
std::string read(MemoryFiles& store, uint16_t handle, uint16_t count) {
  std::string buffer(count, '?');
  const auto got = store.read(handle, reinterpret_cast<uint8_t*>(buffer.data()), count);
  if (!got.ok()) return "!" + std::to_string(got.error);
  buffer.resize(got.value);
  return buffer;
}

TEST(MemoryFilesTest, HandlesCountDownFromTheTopOrTakeTheNumberGiven) {
  MemoryFiles store;
  const auto file = file_of(0, "abc");
  EXPECT_EQ(store.open(file, Access::read).value, 0xFFFF);
  EXPECT_EQ(store.open(file, Access::read).value, 0xFFFE);
  EXPECT_TRUE(store.close(0xFFFF).ok());
  EXPECT_EQ(store.open(file, Access::read).value, 0xFFFF) << "the highest free number again";
  EXPECT_EQ(store.open(file, Access::read, 5).value, 5);
  EXPECT_EQ(store.open(file, Access::read, 5).error, err::too_many_open_files);

  EXPECT_EQ(store.close(6).error, err::invalid_handle);
  EXPECT_EQ(read(store, 6, 1), "!6");
  EXPECT_EQ(write(store, 6, "x").error, err::invalid_handle);
  EXPECT_EQ(store.seek(6, 0, SeekFrom::start).error, err::invalid_handle);
  EXPECT_EQ(store.input_ready(6).error, err::invalid_handle);
}

TEST(MemoryFilesTest, ReadsWritesAndCutsMoveThePositionAsThePlatformDoes) {
  MemoryFiles store;
  const auto file = file_of(0, "abcdef");
  const uint16_t h = store.open(file, Access::read_write).value;
  EXPECT_EQ(read(store, h, 2), "ab");
  EXPECT_EQ(write(store, h, "XY").value, 2);
  EXPECT_EQ(store.position(h), 4);
  EXPECT_EQ(file->bytes, "abXYef");
  EXPECT_TRUE(store.input_ready(h).value);
  EXPECT_EQ(read(store, h, 9), "ef");
  EXPECT_FALSE(store.input_ready(h).value);
  EXPECT_EQ(read(store, h, 9), "") << "at the end a read gives 0";

  // A write past the end fills the gap with zeros; a cut ends the file at the
  // position, before its end or past it.
  EXPECT_EQ(store.seek(h, 2, SeekFrom::end).value, 8);
  EXPECT_EQ(write(store, h, "!").value, 1);
  EXPECT_EQ(file->bytes, "abXYef\0\0!"s);
  EXPECT_EQ(store.seek(h, -6, SeekFrom::current).value, 3);
  EXPECT_TRUE(write(store, h, "").ok());
  EXPECT_EQ(file->bytes, "abX");
  EXPECT_EQ(store.seek(h, 5, SeekFrom::start).value, 5);
  EXPECT_TRUE(write(store, h, "").ok());
  EXPECT_EQ(file->bytes, "abX\0\0"s);

  // A position past what 64 bits hold is refused as one before the start is.
  const auto overflow = store.seek(h, INT64_MAX, SeekFrom::end);
  ASSERT_TRUE(overflow.critical.has_value());
  EXPECT_EQ(overflow.critical->condition, host::critical::general_failure);
  EXPECT_EQ(store.position(h), 5);

  const uint16_t reader = store.open(file, Access::read).value;
  const uint16_t writer = store.open(file, Access::write).value;
  EXPECT_EQ(write(store, reader, "x").error, err::access_denied);
  EXPECT_EQ(write(store, reader, "").error, err::access_denied);
  EXPECT_EQ(read(store, writer, 1), "!5");
  EXPECT_EQ(file->bytes, "abX\0\0"s);
}

// A sparse file: a hole past 4 GiB that reads as zeros, and a write or cut in it
// that holds only what lies after it.
TEST(MemoryFilesTest, AHoleReadsAsZerosAndAWriteInItHoldsOnlyWhatFollows) {
  MemoryFiles store;
  const auto file = file_of(k5GiB, "end");
  const uint16_t h = store.open(file, Access::read_write).value;
  EXPECT_EQ(store.seek(h, -2, SeekFrom::end).value, k5GiB + 1);
  EXPECT_EQ(store.seek(h, -4, SeekFrom::current).value, k5GiB - 3);
  EXPECT_EQ(read(store, h, 9), "\0\0\0end"s) << "one read across the hole's end";

  EXPECT_EQ(store.seek(h, -10, SeekFrom::end).value, k5GiB - 7);
  EXPECT_EQ(write(store, h, "ab").value, 2);
  EXPECT_EQ(file->hole, k5GiB - 7);
  EXPECT_EQ(file->bytes, "ab\0\0\0\0\0end"s);

  EXPECT_EQ(store.seek(h, 1000, SeekFrom::start).value, 1000);
  EXPECT_TRUE(write(store, h, "").ok());
  EXPECT_EQ(file->hole, 1000);
  EXPECT_EQ(file->bytes, "");
}

// A hole whose bytes still lie elsewhere: read from there for the handle, and
// taken in when a write lands in it; a source that has shrunk gives zeros for
// the rest, and one that fails fails the write and changes nothing.
TEST(MemoryFilesTest, AHoleReadsFromItsReaderForTheHandle) {
  std::string disk = "0123456789";
  uint16_t asked_for = 0;
  bool failing = false;
  MemoryFiles store([&](uint16_t handle, int64_t at, uint8_t* buffer, uint16_t count) {
    asked_for = handle;
    host::Result<uint16_t> r;
    if (failing) {
      r.error = err::access_denied;
      return r;
    }
    const auto from = static_cast<size_t>(std::min<int64_t>(at, disk.size()));
    r.value = static_cast<uint16_t>(std::min<size_t>(count, disk.size() - from));
    std::copy_n(disk.data() + from, r.value, buffer);
    return r;
  });
  const auto file = file_of(10, "AB");
  const uint16_t h = store.open(file, Access::read_write, 7).value;
  EXPECT_EQ(store.seek(h, 8, SeekFrom::start).value, 8);
  EXPECT_EQ(read(store, h, 9), "89AB");
  EXPECT_EQ(asked_for, 7);

  EXPECT_EQ(store.seek(h, 6, SeekFrom::start).value, 6);
  EXPECT_EQ(write(store, h, "x").value, 1);
  EXPECT_EQ(file->hole, 6);
  EXPECT_EQ(file->bytes, "x789AB");

  failing = true;
  EXPECT_EQ(store.seek(h, 2, SeekFrom::start).value, 2);
  EXPECT_EQ(write(store, h, "y").error, err::access_denied);
  EXPECT_EQ(read(store, h, 1), "!5");
  EXPECT_EQ(file->hole, 6);
  EXPECT_EQ(file->bytes, "x789AB");
  EXPECT_EQ(store.position(h), 2);

  failing = false;
  disk = "01";
  EXPECT_EQ(read(store, h, 9), "") << "a shrunk source ends the read";
  EXPECT_EQ(write(store, h, "y").value, 1);
  EXPECT_EQ(file->bytes, "y\0\0\0x789AB"s);
}

}  // namespace
}  // namespace pellix::testing
