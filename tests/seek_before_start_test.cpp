// A seek before the start of a file answers the same on every file service that
// serves disk files: as the POSIX host answers lseek's EINVAL, with a general
// failure of the disk, and the position where it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/files/served_file.h"
#include "host/posix/dos_path.h"
#include "host/posix/posix_files.h"
#include "host/sim/sim_files.h"
#include "rotation/dry_files.h"
#include "tests/support/working_directory_test.h"

namespace pellix::testing {
namespace {

using host::Access;
using host::SeekFrom;

// 36 bytes long. Byte 8 is '2' and byte 0 is '1', so the read at the end of the test can tell the
// kept position from a reset to the start.
const std::string kBytes = "12-23-2026\r\n     No changes today.\r\n";

// A file service with a file of kBytes open on it: the disk, and the wrapper
// over it when the service is one.
struct Served {
  // Declared before the wrapper, which refers to it: members are destroyed in reverse order, so
  // the disk outlives the wrapper. Moving a Served leaves the disk object at its address, and the
  // reference stays good.
  std::unique_ptr<host::Files> disk;
  std::unique_ptr<host::Files> wrapper;
  host::Result<uint16_t> handle;
  // Handles belong to the service that gave them, so every call has to go through the wrapper
  // where there is one.
  host::Files& files() const { return wrapper ? *wrapper : *disk; }
};

std::unique_ptr<sim::SimFiles> sim_disk() {
  auto sim = std::make_unique<sim::SimFiles>();
  sim->add_file("C:\\PELLIX.LOG", kBytes);
  return sim;
}

// Only the POSIX host needs the real directory; the other services work on simulated disks.
class SeekBeforeTheStartTest : public WorkingDirectoryTest {};

TEST_F(SeekBeforeTheStartTest, FailsAsTheHostFailsItOnEveryFileService) {
  struct Service {
    const char* name;
    // Called inside the loop, so each service is built just before its turn and gone before the
    // next.
    std::function<Served()> serve;
  };
  const Service services[] = {
      {"the POSIX host",
       [&] {
         // Made under its host path, then opened by its full DOS path on drive C.
         make_file(dir_ + "/PELLIX.LOG", kBytes);
         Served s{std::make_unique<posix::PosixFiles>(), nullptr, {}};
         s.handle = s.disk->open("C:\\" + posix::dos_current_directory().value() + "\\PELLIX.LOG",
                                 Access::read);
         return s;
       }},
      {"the simulated machine",
       [] {
         Served s{sim_disk(), nullptr, {}};
         s.handle = s.disk->open("C:\\PELLIX.LOG", Access::read);
         return s;
       }},
      {"the dry run, on a file of the disk",
       [] {
         Served s{sim_disk(), nullptr, {}};
         s.wrapper = std::make_unique<DryFiles>(*s.disk);
         s.handle = s.wrapper->open("C:\\PELLIX.LOG", Access::read_write);
         return s;
       }},
      {"the dry run, on a file it made",
       [] {
         // The simulated disk already has a file of this name, but creating it starts an empty
         // one, so the same bytes are written to give every service equal contents.
         Served s{sim_disk(), nullptr, {}};
         s.wrapper = std::make_unique<DryFiles>(*s.disk);
         s.handle = s.wrapper->create("C:\\PELLIX.LOG");
         const auto bytes = reinterpret_cast<const uint8_t*>(kBytes.data());
         s.wrapper->write(s.handle.value, bytes, static_cast<uint16_t>(kBytes.size()));
         return s;
       }},
      {"the editor's served file",
       [] {
         Served s{sim_disk(), nullptr, {}};
         // The served file carries its own copy of the text, besides the disk below it.
         s.wrapper = std::make_unique<editor::ServedFile>(*s.disk, "PELLIX.LOG", kBytes);
         s.handle = s.wrapper->open("C:\\PELLIX.LOG", Access::read);
         return s;
       }},
  };
  for (const Service& service : services) {
    SCOPED_TRACE(service.name);
    const Served s = service.serve();
    ASSERT_TRUE(s.handle.ok());
    host::Files& files = s.files();
    const uint16_t h = s.handle.value;
    // A position other than 0, so that a refused seek which moved to the start would be noticed.
    ASSERT_EQ(files.seek(h, 8, SeekFrom::start).value, 8);
    // The targets are -1, then 8 - 9 = -1, then 36 - 100 = -64: one below zero for each origin.
    for (const auto& [offset, from] :
         {std::pair{-1, SeekFrom::start}, std::pair{-9, SeekFrom::current},
          std::pair{-100, SeekFrom::end}}) {
      const auto refused = files.seek(h, offset, from);
      EXPECT_FALSE(refused.ok()) << offset;
      // The refusal arrives as a critical error of the disk, with no ordinary error code beside
      // it.
      EXPECT_EQ(refused.error, host::dos_error::none) << offset;
      ASSERT_TRUE(refused.critical.has_value()) << offset;
      EXPECT_EQ(refused.critical->condition, host::critical::general_failure);
      EXPECT_FALSE(refused.critical->character_device);
      EXPECT_EQ(refused.critical->extended_error,
                host::critical_extended_error(host::critical::general_failure));
      // A seek by 0 from the current position reports it without moving. The -9 case relies on the
      // position still being 8.
      EXPECT_EQ(files.seek(h, 0, SeekFrom::current).value, 8) << "the position stays";
    }
    // Reading confirms that the true file position stayed, and not only the reported one.
    uint8_t byte = 0;
    ASSERT_EQ(files.read(h, &byte, 1).value, 1);
    EXPECT_EQ(byte, kBytes[8]);
    EXPECT_TRUE(files.close(h).ok());
  }
}

}  // namespace
}  // namespace pellix::testing
