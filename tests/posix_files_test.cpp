// The POSIX file services on real files in a temporary working directory: DOS
// names found whatever their case on disk, new files under the caller's own
// spelling, host errors as the platform's errors, and a real full disk.
#include "host/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/posix/dos_path.h"
#include "tests/support/forked_child.h"
#include "tests/support/working_directory_test.h"

namespace pellix::testing {
namespace {

namespace fs = std::filesystem;
using host::Access;
using host::SeekFrom;
using posix::PosixFiles;

class PosixFilesTest : public WorkingDirectoryTest {
 protected:
  // The full path of `name` in the working directory, as the file layer makes it.
  static std::string full(const std::string& name) {
    // The current directory comes without drive or leading backslash and in capitals. In /tmp/ab
    // the name f.txt gives C:\TMP\AB\f.txt: the directory no longer has its spelling on disk,
    // while the name keeps the caller's.
    return "C:\\" + posix::dos_current_directory().value() + "\\" + name;
  }

  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    // A directory is listed in no particular order. Sorting goes by bytes, so capitals come before
    // small letters in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Opens `path` for reading and gives all it holds; "" with a test failure when
  // it does not open.
  std::string read_all(const std::string& path) {
    // EXPECT and an early return stand here because ASSERT can be used only in functions that
    // return nothing.
    const auto opened = files.open(path, Access::read);
    EXPECT_TRUE(opened.ok()) << path << " error " << opened.error;
    if (!opened.ok()) return "";
    std::string text;
    uint8_t buffer[512];
    for (;;) {
      const auto got = files.read(opened.value, buffer, sizeof buffer);
      EXPECT_TRUE(got.ok());
      // A read of 0 bytes is the end of the file. A failed read must leave the loop as well, or it
      // would go on forever.
      if (!got.ok() || got.value == 0) break;
      text.append(reinterpret_cast<const char*>(buffer), got.value);
    }
    EXPECT_TRUE(files.close(opened.value).ok());
    return text;
  }

  PosixFiles files;
};

TEST_F(PosixFilesTest, CurrentDirectoryIsTheWorkingDirectoryUpperCased) {
  fs::create_directory("Sub.dir");
  ASSERT_EQ(chdir("Sub.dir"), 0);
  // The leading slash is dropped and the others become backslashes: /tmp/x/Sub.dir is expected as
  // TMP\X\SUB.DIR.
  std::string expected = dir_.substr(1) + "/SUB.DIR";
  for (char& c : expected) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  // Two ways of counting drives meet here: current_drive starts at 0 for A, so C is 2, while
  // current_directory starts at 1 for A, so C is 3, and its 0 means the current drive.
  EXPECT_EQ(files.current_drive(), 2);
  const auto c_drive = files.current_directory(3);
  ASSERT_TRUE(c_drive.ok());
  EXPECT_EQ(c_drive.value, expected);
  EXPECT_EQ(files.current_directory(0).value, expected);  // the current drive

  const auto a_drive = files.current_directory(1);
  EXPECT_EQ(a_drive.error, host::dos_error::invalid_drive);
  EXPECT_EQ(files.extended_error(), host::dos_error::invalid_drive);

  // In the root nothing is left after the drive, so the result is empty and not a backslash.
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(files.current_directory(3).value, "");
}

TEST_F(PosixFilesTest, NamesAreFoundWhateverTheirCaseOnDisk) {
  make_file("notes.txt", "lower");
  fs::create_directory("sub");
  make_file("sub/Inner.Txt", "inner");
  const std::string lower_cwd = dir_.substr(1);
  // The same file by its full path, by a path with a small drive letter and slashes, by its bare
  // name, and by drive and name without a directory, which starts from the working directory.
  for (const std::string& name : {full("NOTES.TXT"), "c:/" + lower_cwd + "/Notes.TXT",
                                  std::string("NOTES.TXT"), std::string("C:notes.txt")}) {
    EXPECT_EQ(read_all(name), "lower") << name;
  }
  // Each component is matched on its own, directories included, and slashes and backslashes may be
  // mixed within one path.
  EXPECT_EQ(read_all(full("SUB\\INNER.TXT")), "inner");
  EXPECT_EQ(read_all("SUB/inner.txt"), "inner");
  EXPECT_EQ(read_all("C:\\" + posix::dos_current_directory().value() + "/sub\\INNER.txt"), "inner");
}

TEST_F(PosixFilesTest, ExactCaseComesFirstThenByteOrder) {
  make_file("readme", "lower");
  make_file("ReadMe", "mixed");
  make_file("README", "upper");
  EXPECT_EQ(read_all(full("ReadMe")), "mixed");
  EXPECT_EQ(read_all(full("readme")), "lower");
  EXPECT_EQ(read_all(full("README")), "upper");
  // No entry has this spelling, so the first in byte order is taken: E (0x45) comes before e
  // (0x65) and R before r. The choice does not depend on the order in which the directory is
  // listed.
  EXPECT_EQ(read_all(full("rEADME")), "upper");  // "README" < "ReadMe" < "readme"
  fs::remove("README");
  // With README gone, the next in byte order is ReadMe.
  EXPECT_EQ(read_all(full("rEADME")), "mixed");
}

TEST_F(PosixFilesTest, WorkingDirectoryWinsOverASiblingThatDiffersInCase) {
  // Matched entry by entry, the upper-cased full path would pick /.../Ann (first
  // in byte order) while the working directory is /.../ann.
  fs::create_directory("Ann");
  fs::create_directory("ann");
  make_file("Ann/f.txt", "Ann's");
  make_file("ann/f.txt", "ann's");
  ASSERT_EQ(chdir("ann"), 0);
  // full() gives ...\ANN\F.TXT, which fits both directories. The part that equals the working
  // directory must be taken as that directory and not looked up by name.
  EXPECT_EQ(read_all(full("F.TXT")), "ann's");
  ASSERT_TRUE(files.create(full("NEW.TXT")).ok());
  // A new file has to land in the working directory too, not only be read from there.
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "ann/NEW.TXT"));
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "Ann/NEW.TXT"));
  // The same full path now means the other directory, so what was found for it before must not be
  // kept across a chdir.
  ASSERT_EQ(chdir("../Ann"), 0);
  EXPECT_EQ(read_all(full("F.TXT")), "Ann's");
  // A sibling whose name only begins with the working directory's is not it.
  fs::create_directory(fs::path(dir_) / "AnnX");
  make_file(fs::path(dir_) / "AnnX/g.txt", "other");
  // The path is ...\ANNX\G.TXT. It begins with all of ...\ANN, but the match must end at a
  // separator, or G.TXT would be sought in the wrong place.
  EXPECT_EQ(read_all("C:\\" + posix::dos_current_directory().value() + "X\\G.TXT"), "other");
}

TEST_F(PosixFilesTest, DirectorySpelledExactlyComesBeforeTheWorkingDirectory) {
  // /.../run is the working directory; /.../RUN its twin, spelled as written.
  for (const char* twin : {"run", "RUN"}) {
    fs::create_directories(fs::path(twin) / "live");
    make_file(std::string(twin) + "/live/S.TXT", twin);
  }
  ASSERT_EQ(chdir("run"), 0);
  const auto host_of = [](const std::string& dos, auto resolve) {
    const posix::HostPath found = resolve(dos, false);
    return found.error == 0 ? content_of(found.path) : "error " + std::to_string(found.error);
  };
  const auto as_written = [&host_of](const std::string& dos) {
    return host_of(dos, posix::resolve_dos_path);
  };
  EXPECT_EQ(as_written(dir_ + "/RUN/live\\S.TXT"), "RUN");
  EXPECT_EQ(as_written("C:" + dir_ + "/run/LIVE/s.txt"), "run");
  // Spelled as neither, the working directory comes before its twin, which is
  // first in byte order.
  EXPECT_EQ(as_written(dir_ + "/rUn/live\\S.TXT"), "run");
  // Upper-cased above the twins, as a DOS current directory spells it: each
  // component matched on its own, RUN is spelled exactly so, and the working
  // directory only settles a tie among case twins.
  const std::string cwd = posix::dos_current_directory().value();
  const std::string above = "C:\\" + cwd.substr(0, cwd.rfind('\\'));
  EXPECT_EQ(as_written(above + "/RUN/live\\S.TXT"), "RUN");
  EXPECT_EQ(as_written(above + "\\rUn\\LIVE\\S.TXT"), "run");
  EXPECT_EQ(as_written(full("LIVE\\S.TXT")), "RUN");
  // The run's own files, whose full paths are built from that current directory,
  // are the working directory's.
  EXPECT_EQ(host_of(full("LIVE\\S.TXT"), posix::resolve_full_path), "run");
  ASSERT_TRUE(files.create(dir_ + "/RUN/live/NEW.TXT").ok());
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "RUN/live/NEW.TXT"));
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "run/live/NEW.TXT"));
}

TEST_F(PosixFilesTest, FullPathOfTheCurrentDirectoryIsTheWorkingDirectoryDespiteATwin) {
  // /x/run and a twin spelled as the current directory is, /X/RUN: only inside a
  // root of the test's own can a path be all capitals.
  if (geteuid() != 0) GTEST_SKIP() << "only root may change its root directory";
  for (const char* twin : {"x/run", "X/RUN"}) {
    fs::create_directories(twin);
    make_file(std::string(twin) + "/F.TXT", twin);
  }
  const std::string root = dir_;
  const int status = run_in_child(
      [&root] { return chroot(root.c_str()) == 0 && chdir("/x/run") == 0 ? 0 : kChildThrew; },
      [] {
        ChildChecks check;
        PosixFiles files;
        const auto opened = files.open("C:\\X\\RUN\\F.TXT", Access::read);
        check.expect(opened.ok(), "a run's file opens");
        if (!opened.ok()) return check.status();
        uint8_t text[16] = {};
        const auto got = files.read(opened.value, text, sizeof text);
        check.expect(got.ok() && std::string(reinterpret_cast<char*>(text), got.value) == "x/run",
                     "a run's full path is the working directory's file");
        check.expect(files.host_name("C:\\X\\RUN\\NEW.TXT") == "/x/run/NEW.TXT",
                     "a run's new file goes to the working directory");
        // A name as written (a command line's, say) takes the exact spelling first.
        check.expect(posix::resolve_dos_path("C:\\X\\RUN\\F.TXT", false).path == "/X/RUN/F.TXT",
                     "a name as written finds the twin spelled so");
        return check.status();
      });
  EXPECT_EQ(status, 0);
}

TEST_F(PosixFilesTest, CreateKeepsTheCallersSpellingOfANewName) {
  const auto log = files.create(full("PELLIX.LOG"));
  const auto err = files.create(full("pellix.err"));
  ASSERT_TRUE(log.ok());
  ASSERT_TRUE(err.ok());
  EXPECT_EQ(entries(), (std::vector<std::string>{"PELLIX.LOG", "pellix.err"}));

  // An existing file of another case is emptied, not joined by a second one.
  make_file("Data.txt", "old content");
  const auto data = files.create(full("DATA.TXT"));
  ASSERT_TRUE(data.ok());
  // Still three entries: Data.txt keeps its spelling although it was created as DATA.TXT.
  EXPECT_EQ(entries(), (std::vector<std::string>{"Data.txt", "PELLIX.LOG", "pellix.err"}));
  EXPECT_EQ(content_of("Data.txt"), "");
  const uint8_t text[] = {'n', 'e', 'w'};
  EXPECT_EQ(files.write(data.value, text, 3).value, 3);
  // Read back while the handle is still open: written bytes reach the file at once and do not wait
  // for the close.
  EXPECT_EQ(content_of("Data.txt"), "new");
  for (auto h : {log.value, err.value, data.value}) EXPECT_TRUE(files.close(h).ok());
}

TEST_F(PosixFilesTest, HostErrorsBecomeThePlatformsErrors) {
  make_file("notes.txt", "x");
  fs::create_directory("sub");
  struct Case {
    std::string path;
    bool create;
    uint16_t error;
  };
  // A missing last component gives file_not_found, a missing or unusable directory before it
  // path_not_found, when opening as when creating. The name with a zero byte is built with its
  // length, so the byte is part of it. It must not be cut to NEW, which would create a file of
  // that name.
  const Case cases[] = {
      {full("NOFILE.TXT"), false, host::dos_error::file_not_found},
      {full("NODIR\\NOTES.TXT"), false, host::dos_error::path_not_found},
      {full("NODIR\\NEW.TXT"), true, host::dos_error::path_not_found},
      {full("NOTES.TXT\\X"), false, host::dos_error::path_not_found},  // a file as a directory
      {full("NOTES.TXT\\X"), true, host::dos_error::path_not_found},
      {"A:\\NOTES.TXT", false, host::dos_error::path_not_found},
      {full("SUB"), false, host::dos_error::access_denied},  // a directory
      {full("SUB"), true, host::dos_error::access_denied},
      {full(std::string("NEW\0X", 5)), true, host::dos_error::file_not_found},  // no such name
  };
  for (const Case& c : cases) {
    const auto result = c.create ? files.create(c.path) : files.open(c.path, Access::read);
    EXPECT_EQ(result.error, c.error) << c.path << (c.create ? " create" : " open");
    // These are plain errors; a critical one is kept for trouble with the disk itself, as in the
    // read-only disk test.
    EXPECT_FALSE(result.critical) << c.path;
    // extended_error reports on the latest failure, so it is asked before the next call on files.
    EXPECT_EQ(files.extended_error(), c.error) << c.path;
  }
}

// A file without a write bit is refused to write to every user, root included;
// it still opens for reading.
TEST_F(PosixFilesTest, ReadOnlyFileRefusesWritingToEveryUserRootIncluded) {
  make_file("locked.txt", "keep");
  ASSERT_EQ(chmod("locked.txt", 0444), 0);
  const std::string path = full("LOCKED.TXT");
  const auto refused_to_write = [&path] {
    ChildChecks check;
    PosixFiles files;
    for (Access access : {Access::write, Access::read_write}) {
      const auto opened = files.open(path, access);
      check.expect(opened.error == host::dos_error::access_denied && !opened.critical,
                   "open for writing gives 5, got " + std::to_string(opened.error));
      check.expect(files.extended_error() == host::dos_error::access_denied, "extended error 5");
    }
    check.expect(files.create(path).error == host::dos_error::access_denied, "create gives 5");
    const auto refusal = files.write_refusal(path);
    check.expect(
        refusal.error == host::dos_error::access_denied && refusal.value == "a read-only file",
        "write_refusal says what the open meets, got \"" + refusal.value + "\"");
    const auto reading = files.open(path, Access::read);
    check.expect(reading.ok(), "open for reading succeeds");
    return check.status();
  };
  EXPECT_EQ(refused_to_write(), 0) << "as the user running the test (uid " << geteuid() << ")";
  const int status = run_unprivileged(refused_to_write);
  EXPECT_EQ(content_of("locked.txt"), "keep");
  if (status == kChildCannotDrop) GTEST_SKIP() << "root here cannot become user nobody (65534)";
  EXPECT_EQ(status, 0);
}

// Only a disk file or a character device is opened to write: a FIFO (with or
// without a reader, so that the open never waits), a socket and a directory are
// refused with 5, even through the user's own link, and say what they are.
TEST_F(PosixFilesTest, FilesToWriteThatAreNeitherDiskFilesNorDevicesAreRefused) {
  ASSERT_EQ(mkfifo("alone", 0666), 0);
  ASSERT_EQ(mkfifo("heard", 0666), 0);
  const int reader = ::open("heard", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "sock");
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_directory("dir");
  fs::create_symlink("alone", "mine");
  struct Case {
    const char* name;
    const char* what;
  };
  for (const Case& c : {Case{"ALONE", "a FIFO"}, Case{"HEARD", "a FIFO"}, Case{"SOCK", "a socket"},
                        Case{"MINE", "a symbolic link to a FIFO"}}) {
    SCOPED_TRACE(c.name);
    for (const bool create : {false, true}) {
      for (const Access access : {Access::write, Access::read_write}) {
        const auto opened = create ? files.create(full(c.name)) : files.open(full(c.name), access);
        EXPECT_EQ(opened.error, host::dos_error::access_denied);
        EXPECT_FALSE(opened.critical);
        EXPECT_EQ(files.extended_error(), host::dos_error::access_denied);
        if (opened.ok()) files.close(opened.value);
      }
    }
    const auto refusal = files.write_refusal(full(c.name));
    EXPECT_EQ(refusal.error, host::dos_error::access_denied);
    EXPECT_EQ(refusal.value, c.what);
  }
  EXPECT_EQ(files.write_refusal(full("DIR")).value, "a directory");
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // no byte reached the reader, and no writer is left
  ::close(reader);
  ::close(listener);
  EXPECT_TRUE(fs::is_fifo("alone"));
  EXPECT_TRUE(fs::is_fifo("heard"));

  make_file("plain.txt", "x");
  for (const std::string& path :
       {full("PLAIN.TXT"), full("MISSING.TXT"), std::string("C:\\DEV\\NULL")}) {
    const auto refusal = files.write_refusal(path);
    EXPECT_TRUE(refusal.ok()) << path;
    EXPECT_EQ(refusal.value, "") << path;
  }
  const auto null = files.open("C:\\DEV\\NULL", Access::write);
  EXPECT_TRUE(null.ok());
  files.close(null.value);
}

// The kernel's links in /proc name no path ("pipe:[N]"): a link to one, as
// /dev/stdout is, is judged by the file it stands for. A link into no directory
// fails as its creation would. Whatever write_refusal says, the open and the
// create meet, and nothing reaches a pipe or a socket.
TEST_F(PosixFilesTest, WriteRefusalSaysWhatTheOpenMeetsThroughLinksToTheKernelsFiles) {
  int piped[2], paired[2];
  ASSERT_EQ(pipe2(piped, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, paired), 0);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(null, 0);
  const auto link_to_descriptor = [](const char* name, int fd) {
    fs::create_symlink("/proc/self/fd/" + std::to_string(fd), name);
  };
  link_to_descriptor("piped", piped[1]);
  link_to_descriptor("paired", paired[0]);
  link_to_descriptor("nulled", null);
  fs::create_symlink("/nonexistent/dir/log", "nowhere");
  struct Case {
    const char* name;
    uint16_t error;
    const char* what;
  };
  for (const Case& c :
       {Case{"PIPED", host::dos_error::access_denied, "a symbolic link to a FIFO"},
        Case{"PAIRED", host::dos_error::access_denied, "a symbolic link to a socket"},
        Case{"NULLED", 0, ""}, Case{"NOWHERE", host::dos_error::file_not_found, ""}}) {
    SCOPED_TRACE(c.name);
    const auto refusal = files.write_refusal(full(c.name));
    EXPECT_EQ(refusal.error, c.error);
    EXPECT_EQ(refusal.value, c.what);
    const auto opened = files.open(full(c.name), Access::write);
    const auto created = files.create(full(c.name));
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(created.error, c.error);
    for (const auto& result : {opened, created}) {
      if (result.ok()) {
        EXPECT_TRUE(files.close(result.value).ok());
      }
    }
  }
  char byte;
  EXPECT_EQ(::read(piped[0], &byte, 1), -1) << "a byte reached the pipe";
  EXPECT_EQ(::read(paired[1], &byte, 1), -1) << "a byte reached the socket";
  EXPECT_FALSE(fs::exists("/nonexistent"));
  for (int fd : {piped[0], piped[1], paired[0], paired[1], null}) ::close(fd);
}

// A file is written through a symbolic link only when the link belongs to the
// user or to root; another user's link is refused, whether it leads to a file or
// nowhere, and the file it names is neither written nor made.
TEST_F(PosixFilesTest, OnlyLinksOfTheUserOrOfRootAreFollowedToWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links to other users";
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  make_file("target.txt", "old");
  ASSERT_EQ(chmod("target.txt", 0666), 0);
  const auto link_of = [](const char* name, const char* to, uid_t owner) {
    fs::create_symlink(to, name);
    ASSERT_EQ(lchown(name, owner, owner), 0);
  };
  link_of("nobodys", "target.txt", kNobody);
  link_of("nowhere", "made.txt", kNobody);
  link_of("roots", "target.txt", 0);
  link_of("chain", "nobodys", 0);
  link_of("strangers", "target.txt", 12345);

  // As root: root's own link leads to the file; nobody's, even behind root's, does not.
  for (const char* name : {"NOBODYS", "NOWHERE", "CHAIN"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files.open(full(name), Access::read_write).error, host::dos_error::access_denied);
    EXPECT_EQ(files.create(full(name)).error, host::dos_error::access_denied);
  }
  EXPECT_EQ(files.write_refusal(full("NOBODYS")).value, "a symbolic link owned by user 65534");
  EXPECT_EQ(files.write_refusal(full("CHAIN")).value,
            "a symbolic link to a symbolic link owned by user 65534");
  EXPECT_EQ(content_of("target.txt"), "old");
  EXPECT_FALSE(fs::exists("made.txt"));
  const auto roots = files.open(full("ROOTS"), Access::write);
  ASSERT_TRUE(roots.ok());
  EXPECT_EQ(files.write(roots.value, reinterpret_cast<const uint8_t*>("new"), 3).value, 3);
  files.close(roots.value);
  EXPECT_EQ(content_of("target.txt"), "new");

  // As nobody: its own link and root's are followed, a third user's is not.
  const std::string nobodys = full("NOBODYS"), strangers = full("STRANGERS"),
                    root_link = full("ROOTS");
  const int status = run_unprivileged([&] {
    ChildChecks check;
    PosixFiles files;
    for (const std::string& path : {nobodys, root_link}) {
      const auto opened = files.open(path, Access::read_write);
      check.expect(opened.ok(), path + " is followed");
      if (opened.ok()) files.close(opened.value);
    }
    check.expect(files.open(strangers, Access::write).error == host::dos_error::access_denied,
                 "user 12345's link is refused");
    return check.status();
  });
  if (status == kChildCannotDrop) GTEST_SKIP() << "root here cannot become user nobody (65534)";
  EXPECT_EQ(status, 0);
}

TEST_F(PosixFilesTest, WriteOfNothingCutsTheFileAtItsPosition) {
  const auto created = files.create(full("CUT.TXT"));
  ASSERT_TRUE(created.ok());
  const uint16_t h = created.value;
  const std::string text = "hello world";
  EXPECT_EQ(files.write(h, reinterpret_cast<const uint8_t*>(text.data()), 11).value, 11);
  EXPECT_EQ(files.seek(h, 5, SeekFrom::start).value, 5u);
  // A write of 0 bytes is not ignored: it sets the end of the file to the current position, here
  // 5, so "hello world" becomes "hello". No byte is read from the buffer, so it may be null.
  const auto cut = files.write(h, nullptr, 0);
  EXPECT_TRUE(cut.ok());
  EXPECT_EQ(cut.value, 0);
  // Seeking to the end gives the size as the handle sees it; the next line reads the file by its
  // name.
  EXPECT_EQ(files.seek(h, 0, SeekFrom::end).value, 5u);
  EXPECT_EQ(content_of("CUT.TXT"), "hello");
  EXPECT_TRUE(files.close(h).ok());
}

TEST_F(PosixFilesTest, FullDiskGivesShortWritesAndRefusesNewEntries) {
  fs::create_directory("disk");
  const std::string big = full("DISK\\BIG.DAT");
  const std::string disk = full("DISK\\");
  // The disk has two limits, 64 KiB for data and 8 inodes for entries. The first part of the child
  // uses up the data, the second the entries.
  const int status = run_with_tmpfs({dir_ + "/disk", 64 * 1024, "nr_inodes=8"}, [&] {
    ChildChecks check;
    PosixFiles files;
    const auto created = files.create(big);
    check.expect(created.ok(), "create on the empty disk");
    if (!created.ok()) return check.status();
    // 1000 does not divide the disk's size, so the last write stores part.
    const std::vector<uint8_t> chunk(1000, 'x');
    uint32_t stored = 0;
    host::Result<uint16_t> written;
    for (int i = 0; i < 200; ++i) {
      written = files.write(created.value, chunk.data(), 1000);
      // A short write ends the loop before its bytes are added, so the sum is completed after the
      // checks. 64 KiB is 65 times 1000 and 536 over, so no more than 65 writes can be whole and
      // 200 rounds are ample.
      if (!written.ok() || written.value < 1000) break;
      stored += written.value;
    }
    check.expect(written.ok(), "a short write is no failure");
    check.expect(written.value > 0 && written.value < 1000,
                 "the last write stores part, stored " + std::to_string(written.value));
    stored += written.value;
    // Once the disk is full a write still succeeds and reports 0 bytes. The caller learns of the
    // full disk by comparing the counts, not from an error.
    const auto again = files.write(created.value, chunk.data(), 1000);
    check.expect(again.ok() && again.value == 0, "a write on the full disk stores nothing");
    // The size must equal the sum of the reported counts, the partial write included.
    check.expect(files.seek(created.value, 0, SeekFrom::end).value == stored,
                 "the file holds what was stored");
    check.expect(files.close(created.value).ok(), "close");

    host::Result<uint16_t> made;
    // With 8 inodes, 20 new files cannot all be made, so the loop ends with a refusal.
    for (int i = 0; i < 20; ++i) {
      made = files.create(disk + "F" + std::to_string(i));
      if (!made.ok()) break;
      // Closed at once, so that it is the entries that run out and not the handles.
      files.close(made.value);
    }
    check.expect(made.error == host::dos_error::access_denied && !made.critical,
                 "create without a free entry gives 5, got " + std::to_string(made.error));
    // The call itself gives the general code 5, and extended_error the exact reason, 82. The two
    // differ here, unlike in the tests above.
    check.expect(files.extended_error() == host::dos_error::no_directory_entry,
                 "extended error 82");
    return check.status();
  });
  if (status == kChildCannotMount) GTEST_SKIP() << "the host refuses a mount namespace or tmpfs";
  EXPECT_EQ(status, 0);
}

TEST_F(PosixFilesTest, ReadOnlyDiskIsAWriteProtectedCriticalError) {
  fs::create_directory("disk");
  const std::string path = full("DISK\\NEW.TXT");
  // The last value asks for a disk that is mounted read-only.
  const int status = run_with_tmpfs({dir_ + "/disk", 64 * 1024, "", true}, [&] {
    ChildChecks check;
    PosixFiles files;
    const auto made = files.create(path);
    check.expect(made.critical.has_value(), "a critical error");
    // The lines below look into the critical error, so the child stops here if there is none.
    if (!made.critical) return check.status();
    check.expect(made.critical->condition == host::critical::write_protected, "write-protected");
    check.expect(!made.critical->character_device, "on a disk");
    return check.status();
  });
  if (status == kChildCannotMount) GTEST_SKIP() << "the host refuses a mount namespace or tmpfs";
  EXPECT_EQ(status, 0);
}

TEST_F(PosixFilesTest, DevicesPipesAndFilesReportTheirInput) {
  make_file("two.txt", "ab");
  const auto file = files.open(full("TWO.TXT"), Access::read);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(files.device_info(file.value).value & host::device_bit::character_device, 0);
  // For a disk file, ready means that the position is before the end: true with two bytes ahead,
  // false once they are read.
  EXPECT_TRUE(files.input_ready(file.value).value);
  uint8_t buffer[4];
  // Four bytes are asked for and two are left; a short read is no failure.
  EXPECT_EQ(files.read(file.value, buffer, 4).value, 2);
  EXPECT_FALSE(files.input_ready(file.value).value);
  files.close(file.value);

  const auto null = files.open("C:\\DEV\\NULL", Access::read_write);
  ASSERT_TRUE(null.ok());
  const auto info = files.device_info(null.value);
  EXPECT_NE(info.value & host::device_bit::character_device, 0);
  EXPECT_EQ(info.value & host::device_bit::console_input, 0);
  // Only the low byte of the information is handed back, with the raw bit added to it.
  EXPECT_TRUE(files.set_device_info(null.value, (info.value & 0xFF) | host::device_bit::raw).ok());
  EXPECT_FALSE(files.input_ready(null.value).value);
  EXPECT_TRUE(files.write(null.value, nullptr, 0).ok());  // nothing to cut on a device
  files.close(null.value);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "z", 1), 1);
  ::close(ends[1]);
  // A descriptor of the process serves as a handle as it is, even one that was not opened through
  // files.
  const auto in = static_cast<uint16_t>(ends[0]);
  // The writer is closed already, but its byte is still in the pipe, so there is input.
  EXPECT_TRUE(files.input_ready(in).value);
  const auto position = files.seek(in, 0, SeekFrom::current);  // a pipe has no position
  EXPECT_TRUE(position.ok());
  EXPECT_EQ(position.value, 0u);
  EXPECT_EQ(files.read(in, buffer, 4).value, 1);
  EXPECT_FALSE(files.input_ready(in).value);  // the writer is gone and nothing is left
  EXPECT_TRUE(files.close(in).ok());
  // files.close has closed the descriptor itself, so no ::close follows, and the handle is no
  // longer valid.
  EXPECT_EQ(files.close(in).error, host::dos_error::invalid_handle);
}

TEST_F(PosixFilesTest, DeviceFullIsAShortWrite) {
  const auto full_device = files.open("C:\\dev\\full", Access::write);
  ASSERT_TRUE(full_device.ok());
  const uint8_t text[] = {'a', 'b'};
  const auto written = files.write(full_device.value, text, 2);
  EXPECT_TRUE(written.ok());
  // The device refuses each write for lack of space. As on a full disk, that is a success with 0
  // bytes and not an error.
  EXPECT_EQ(written.value, 0);
  files.close(full_device.value);
}

}  // namespace
}  // namespace pellix::testing

namespace pellix::testing {
namespace {

// A disk file opened for reading is read ahead from the host: what each read
// gives and where the position stands must be as if it were not.
TEST_F(PosixFilesTest, ReadingAheadIsInvisible) {
  std::string content;
  // The letters go in steps of 7 (A, H, O, V, C) and repeat after 26, so a read from a position
  // that is slightly off gives other text. 200000 bytes also take the positions past what 16 bits
  // hold.
  for (int i = 0; i < 200000; ++i) content += static_cast<char>('A' + i * 7 % 26);
  make_file("big.dat", content);
  const auto opened = files.open(full("BIG.DAT"), Access::read);
  ASSERT_TRUE(opened.ok());
  const uint16_t h = opened.value;
  uint8_t buffer[512];
  std::string got;
  for (int i = 0; i < 3; ++i) {
    const auto n = files.read(h, buffer, sizeof buffer);
    ASSERT_TRUE(n.ok());
    got.append(reinterpret_cast<const char*>(buffer), n.value);
  }
  EXPECT_EQ(got, content.substr(0, 1536));
  // Three reads of 512 bytes make 1536. The position is what the caller has read, however far the
  // host's file has been read ahead.
  EXPECT_EQ(files.seek(h, 0, SeekFrom::current).value, 1536u);
  // The step back counts from the caller's position, 1536 - 36 = 1500, and the read after it must
  // give the bytes from there.
  EXPECT_EQ(files.seek(h, -36, SeekFrom::current).value, 1500u);
  ASSERT_EQ(files.read(h, buffer, 10).value, 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 10), content.substr(1500, 10));
  EXPECT_EQ(files.seek(h, 199990, SeekFrom::start).value, 199990u);
  // Ten bytes are left before the end at 200000, so the read is short and the next one gives 0.
  EXPECT_EQ(files.read(h, buffer, sizeof buffer).value, 10);
  EXPECT_EQ(files.read(h, buffer, sizeof buffer).value, 0);
  // The whole file through 512-byte reads.
  files.seek(h, 0, SeekFrom::start);
  // The position was at the end; after the seek to the start the file is read as 390 full buffers,
  // then 320 bytes, then 0.
  got.clear();
  for (;;) {
    const auto n = files.read(h, buffer, sizeof buffer);
    ASSERT_TRUE(n.ok());
    if (n.value == 0) break;
    got.append(reinterpret_cast<const char*>(buffer), n.value);
  }
  EXPECT_EQ(got, content);
  EXPECT_TRUE(files.close(h).ok());
}

}  // namespace
}  // namespace pellix::testing
