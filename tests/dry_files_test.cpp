// The files of a dry run refuse what the disk under them refuses in the disk's
// own way, so that a dry run fails where and as the run would: on the POSIX file
// services and on the simulated machine's.
#include "rotation/dry_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/posix/dos_path.h"
#include "host/posix/posix_files.h"
#include "host/sim/sim_files.h"
#include "tests/support/working_directory_test.h"

namespace pellix::testing {
namespace {

using host::Access;
using host::SeekFrom;

class DryFilesTest : public WorkingDirectoryTest {};

// A seek before the start of a file the run has opened for writing (the log, to
// append to it) gets the disk's answer to the same seek on its own handle: the
// same error or critical error, and the same extended error after it.
TEST_F(DryFilesTest, ASeekBeforeTheStartIsRefusedAsTheDiskRefusesIt) {
  const std::string log = "12-23-2026\r\n     No changes today.\r\n";
  struct Disk {
    const char* name;
    std::function<std::unique_ptr<host::Files>()> make;
    std::string path;
  };
  for (const Disk& d : {
           Disk{"posix",
                [&] {
                  make_file(dir_ + "/PELLIX.LOG", log);
                  return std::make_unique<posix::PosixFiles>();
                },
                "C:\\" + posix::dos_current_directory().value() + "\\PELLIX.LOG"},
           Disk{"sim",
                [&] {
                  auto files = std::make_unique<sim::SimFiles>();
                  files->add_file("C:\\PELLIX.LOG", log);
                  return files;
                },
                "C:\\PELLIX.LOG"},
       }) {
    SCOPED_TRACE(d.name);
    const std::unique_ptr<host::Files> disk = d.make();
    const auto own = disk->open(d.path, Access::write);
    ASSERT_TRUE(own.ok());
    const auto refused = disk->seek(own.value, -12, SeekFrom::start);
    const uint16_t extended = disk->extended_error();
    ASSERT_FALSE(refused.ok());
    ASSERT_TRUE(disk->close(own.value).ok());

    DryFiles dry(*disk);
    const auto h = dry.open(d.path, Access::write);
    ASSERT_TRUE(h.ok());
    ASSERT_EQ(dry.seek(h.value, 8, SeekFrom::start).value, 8u);
    const auto got = dry.seek(h.value, -20, SeekFrom::current);
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(got.error, refused.error);
    ASSERT_EQ(got.critical.has_value(), refused.critical.has_value());
    if (refused.critical) {
      EXPECT_EQ(got.critical->condition, refused.critical->condition);
    }
    EXPECT_EQ(dry.extended_error(), extended);
    EXPECT_EQ(dry.seek(h.value, 0, SeekFrom::current).value, 8u) << "the position stays";
    EXPECT_TRUE(dry.close(h.value).ok());
  }
}

}  // namespace
}  // namespace pellix::testing
