// The lock an edit holds from its reading of a file to the rename of the new one:
// a run that opens the file meanwhile meets a sharing violation, an edit waits for
// a run that reads the file and gives up at its patience, two edits of a file that
// is not there yet wait for each other, and an edit that waited for a file renamed
// over meanwhile locks and reads the new one.
#include "host/posix/edit_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "host/posix/posix_files.h"
#include "tests/support/editor_fixture.h"

namespace pellix::testing {
namespace {

using namespace std::chrono_literals;
using posix::EditLock;
using posix::HostError;

// How long an EditLock waited before it gave up.
std::chrono::milliseconds gave_up_after(std::chrono::milliseconds patience) {
  const auto start = std::chrono::steady_clock::now();
  try {
    EditLock lock("post.dat", patience);
  } catch (const HostError& error) {
    EXPECT_EQ(error.step(), HostError::Step::locking);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }
  ADD_FAILURE() << "the lock was taken";
  return 0ms;
}

class EditLockTest : public EditorTest {
 protected:
  // An open of post.dat as a run's file layer makes it.
  host::Result<uint16_t> open_as_run(host::Access access) {
    return files_.open(tree().dos_root() + "\\POST.DAT", access);
  }
  posix::PosixFiles files_;
};

TEST_F(EditLockTest, ARunThatOpensTheFileDuringAnEditMeetsASharingViolation) {
  write("post.dat", "old\r\n");
  {
    const EditLock lock("post.dat", 0ms);
    EXPECT_EQ(lock.read(), "old\r\n");
    const auto opened = open_as_run(host::Access::read);
    EXPECT_EQ(opened.error, host::dos_error::access_denied);
    EXPECT_EQ(files_.extended_error(), host::dos_error::sharing_violation);
  }
  const auto after = open_as_run(host::Access::read);
  ASSERT_TRUE(after.ok());
  files_.close(after.value);
}

TEST_F(EditLockTest, AnEditWaitsForARunThatReadsTheFileAndGivesUpAtItsPatience) {
  write("post.dat", "old\r\n");
  const auto reading = open_as_run(host::Access::read);
  ASSERT_TRUE(reading.ok());
  const auto waited = gave_up_after(300ms);
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3000ms);
  files_.close(reading.value);
  EXPECT_EQ(EditLock("post.dat", 0ms).read(), "old\r\n");
}

TEST_F(EditLockTest, TwoEditsOfAFileThatIsNotThereYetWaitForEachOther) {
  const EditLock first("post.dat", 0ms);
  EXPECT_EQ(first.read(), std::nullopt);
  EXPECT_EQ(first.host_path(), tree().path("post.dat"));
  EXPECT_GE(gave_up_after(100ms), 100ms);
}

TEST_F(EditLockTest, AnEditThatWaitedLocksTheFileThatTheNameLeadsToNow) {
  write("POST.DAT", "old\r\n");
  // Another writer holds the file, then renames a new one over it and lets go.
  const auto writing = open_as_run(host::Access::write);
  ASSERT_TRUE(writing.ok());
  std::optional<std::string> read;
  std::thread edit([&] { read = EditLock("post.dat", 5s).read(); });
  std::this_thread::sleep_for(100ms);
  write("new", "new\r\n");
  std::filesystem::rename(tree().path("new"), tree().path("POST.DAT"));
  files_.close(writing.value);
  edit.join();
  EXPECT_EQ(read, "new\r\n");
}

}  // namespace
}  // namespace pellix::testing
