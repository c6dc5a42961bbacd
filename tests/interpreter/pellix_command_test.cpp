// The built pellix-command, run in temporary directories: what it prints, its
// exit status, and what is on the disk afterwards, down to the last stray file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "host/version.h"
#include "interpreter/invocation.h"
#include "tests/support/child_run.h"
#include "tests/support/forked_child.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

const std::string kProgram = PELLIX_COMMAND_PATH;

// A source directory of new screens and a live directory that shows them. A copy
// into the source directory was killed and left its temporary file, which no
// wildcard selects.
void fill_tree(const TempTree& tree) {
  // The names mix capitals and small letters on purpose: the commands spell them differently, so a
  // lookup that minded case would fail on Linux.
  tree.write("new/A.TXT", "screen two\r\n");
  tree.write("new/.pellix-new-XyZ789", "half a screen");
  tree.write("new/c.txt", "third\r\n");
  tree.write("new/d.dat", "data");
  tree.write("live/B.TXT", "old screen\r\n");
  tree.write("live/e.txt", "e");
  tree.write("live/sub/f.txt", "f");
}

// `%D` stands for the tree's root as a DOS full path ("C:\TMP\PELLIX-TEST-X"),
// `%d` for it in lower case with `/` between components, `%U` for the usage and
// `%V` for the version.
std::string expand(std::string text, const TempTree& tree) {
  // The root begins with a slash, so this gives "c:/tmp/..." without a backslash. Cases that use
  // it show that slashes and small letters reach the same files as %D.
  std::string lower = "c:" + tree.root();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The values are made std::string so that all four pairs have one type, which the braced list
  // needs.
  for (const auto& [mark, value] : {std::pair{"%D", tree.dos_root()}, std::pair{"%d", lower},
                                    std::pair{"%U", std::string(interpreter::kUsage)},
                                    std::pair{"%V", std::string(kVersion)}}) {
    // Each search starts again at the front, so a value must not contain its own mark, or the loop
    // would not end.
    for (size_t at; (at = text.find(mark)) != text.npos;) text.replace(at, 2, value);
  }
  return text;
}

// One run and what it must leave. The two file lists are changes to the listing taken before the
// run: files adds names, absent takes names away. A file that should stay as it was can be put in
// files too, just to have its content checked.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  const char* output;
  int status;
  std::vector<std::pair<std::string, std::string>> files = {};  // and their content afterwards
  std::vector<std::string> absent = {};                         // files that went
  const char* input = "";
  const char* directory = "";  // where it runs, below the root
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class PellixCommandTest : public ::testing::TestWithParam<Case> {};

// The output and the exit status are compared first, then the content of the named files, then the
// whole listing. The listing is what catches a stray temporary or a file called "out" made by a
// redirection.
TEST_P(PellixCommandTest, DoesWhatTheLineSays) {
  const Case& c = GetParam();
  TempTree tree;
  fill_tree(tree);
  // Taken before the run, so that the case has to name only the differences.
  std::set<std::string> expected = tree.files();
  std::vector<std::string> arguments;
  // Arguments are expanded one by one and stay separate words, because how the program joins them
  // after /C is part of what is tested.
  for (const std::string& argument : c.arguments) arguments.push_back(expand(argument, tree));

  const ChildRun run = run_child(kProgram, arguments, {tree.path(c.directory), c.input});

  EXPECT_EQ(run.out, expand(c.output, tree));
  EXPECT_EQ(run.status, c.status);
  for (const auto& [file, content] : c.files) {
    EXPECT_EQ(tree.read(file), content) << file;
    // Inserting a name that was there already changes nothing, so replaced and untouched files can
    // be listed like new ones.
    expected.insert(file);
  }
  for (const std::string& file : c.absent) expected.erase(file);
  // Nothing else came or went: no temporary, no file named by a redirection.
  EXPECT_EQ(tree.files(), expected);
}

const char* const kCopied1 = "        1 file(s) copied\r\n";
// Also the end of every output in the interrupted copies below, where nothing may count as copied.
const char* const kCopied0 = "        0 file(s) copied\r\n";

const Case kCases[] = {
    {"CopyRelativeReplacesOtherCase",
     {"/C", "copy new\\a.txt live\\b.txt"},
     kCopied1,
     0,
     {{"live/B.TXT", "screen two\r\n"}}},
    {"CopyFullPathsAnyCase",
     {"/C", "COPY %D\\NEW\\A.TXT %d/live/NEW.TXT"},
     kCopied1,
     0,
     {{"live/NEW.TXT", "screen two\r\n"}}},
    {"CopyFullPathFromElsewhere",
     {"/C", "copy a.txt %D\\LIVE"},
     kCopied1,
     0,
     {{"live/A.TXT", "screen two\r\n"}},
     {},
     "",
     "new"},
    {"CopyIntoDirectoryLineInWords",
     {"/c", "Copy", "new\\C.TXT", "live"},
     kCopied1,
     0,
     {{"live/c.txt", "third\r\n"}}},
    {"CopyIntoCurrentDirectory", {"/C", "copy new\\d.dat"}, kCopied1, 0, {{"d.dat", "data"}}},
    {"CopyWildcard",
     {"/C", "copy new\\*.txt live"},
     "        2 file(s) copied\r\n",
     0,
     {{"live/A.TXT", "screen two\r\n"}, {"live/c.txt", "third\r\n"}}},
    {"CopyDirectoryTakesItsFiles",
     {"/C", "copy new live\\"},
     "        3 file(s) copied\r\n",
     0,
     {{"live/A.TXT", "screen two\r\n"}, {"live/c.txt", "third\r\n"}, {"live/d.dat", "data"}}},
    {"CopySeveralOntoOneFile",
     {"/C", "copy new\\*.* live\\b.txt"},
     "Cannot copy several files onto one file - live\\b.txt\r\n        0 file(s) copied\r\n",
     1,
     {{"live/B.TXT", "old screen\r\n"}}},
    {"CopyMissingSource",
     {"/C", "copy new\\nope.txt live"},
     "File not found - new\\nope.txt\r\n        0 file(s) copied\r\n",
     1},
    {"CopyWildcardMatchesNothing",
     {"/C", "copy new\\*.zzz live"},
     "File not found - new\\*.zzz\r\n        0 file(s) copied\r\n",
     1},
    {"CopyOntoItself",
     {"/C", "copy new\\a.txt NEW\\A.TXT"},
     "File cannot be copied onto itself\r\n        0 file(s) copied\r\n",
     1,
     {{"new/A.TXT", "screen two\r\n"}}},
    {"CopyIntoMissingDirectory",
     {"/C", "copy new\\a.txt nodir\\b.txt"},
     "Path not found - nodir\\b.txt\r\n        0 file(s) copied\r\n",
     1},
    {"CopyRedirectionIsNoName",
     {"/C", "copy new\\a.txt live\\x>y"},
     "Invalid file name - live\\x>y\r\n        0 file(s) copied\r\n",
     1},
    {"CopyRedirectionIsAWord",
     {"/C", "copy new\\a.txt live > out"},
     "Too many parameters - >\r\n",
     1},
    {"CopyWithoutSource", {"/C", "copy"}, "Required parameter missing\r\n", 1},
    {"Del", {"/C", "del live\\b.txt"}, "", 0, {}, {"live/B.TXT"}},
    {"DelFullPathAnyCase", {"/C", "DEL %d\\LIVE\\E.TXT"}, "", 0, {}, {"live/e.txt"}},
    {"EraseWildcardKeepsDirectories",
     {"/C", "erase live\\*"},
     "",
     0,
     {{"live/sub/f.txt", "f"}},
     {"live/B.TXT", "live/e.txt"}},
    {"DelWildcardKeepsATemporary",
     {"/C", "del new\\*.*"},
     "",
     0,
     {{"new/.pellix-new-XyZ789", "half a screen"}},
     {"new/A.TXT", "new/c.txt", "new/d.dat"}},
    {"DelWildcardMatchesNothing", {"/C", "del live\\*.zzz"}, "File not found\r\n", 1},
    {"DelMissingFile", {"/C", "del live\\nope.txt"}, "File not found\r\n", 1},
    {"DelNeverRemovesADirectory",
     {"/C", "del live\\sub"},
     "Access denied - live\\sub\r\n",
     1,
     {{"live/sub/f.txt", "f"}}},
    {"DelInMissingDirectory", {"/C", "del nodir\\x.txt"}, "Path not found - nodir\\x.txt\r\n", 1},
    {"BadCommand", {"/C", "frob new\\a.txt"}, "Bad command or file name\r\n", 1},
    {"NoOtherProgramRuns", {"/C", "new\\a.txt"}, "Bad command or file name\r\n", 1},
    {"Exit", {"/C", "EXIT"}, "", 0},
    {"BlankLine", {"/C"}, "", 0},
    // Refused on standard error, as the other programs refuse a bad argument.
    {"UnknownSwitch", {"/K", "dir"}, "", 2},
    {"Help", {"--help"}, "%U", 0},
    {"HelpShort", {"-h"}, "%U", 0},
    {"HelpAsInDos", {"/?"}, "%U", 0},
    {"Version", {"--version"}, "pellix-command %V\n", 0},
    {"PromptUntilExit",
     {},
     "%D>copy new\\a.txt live\r\n"
     "        1 file(s) copied\r\n\r\n"
     "%D>frob\r\nBad command or file name\r\n\r\n"
     "%D>exit\r\n",
     0,
     {{"live/A.TXT", "screen two\r\n"}, {"live/B.TXT", "old screen\r\n"}},
     {},
     "copy new\\a.txt live\r\nfrob\nexit\ndel live\\b.txt\n"},
    {"PromptUntilEndOfInput",
     {},
     "%D>del live\\e.txt\r\n\r\n%D>\r\n%D>DEL live\\nope\r\nFile not found\r\n\r\n%D>\r\n",
     0,
     {},
     {"live/e.txt"},
     "del live\\e.txt\n\nDEL live\\nope\n"},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores, or GoogleTest refuses it.
INSTANTIATE_TEST_SUITE_P(Lines, PellixCommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// DEL removes regular files that may be written only: a FIFO, a socket, a link to
// a device and a read-only file (to root too) stay, named alone or matched by a
// wildcard, whose other regular files go all the same.
TEST(PellixCommandDeleteTest, LeavesWhatIsNoRegularFileAndAReadOnlyOne) {
  TempTree tree;
  fill_tree(tree);
  tree.write("live/R.TXT", "kept");
  ASSERT_EQ(chmod(tree.path("live/R.TXT").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo(tree.path("live/P.TXT").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", tree.path("live/N.TXT").c_str()), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = tree.path("live/S.TXT");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const auto kind = [&](const char* name) {
    struct stat st {};
    return lstat(tree.path(name).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
  };
  const ChildOptions options{tree.root(), ""};

  for (const char* name : {"P.TXT", "S.TXT", "N.TXT", "R.TXT"}) {
    const ChildRun run = run_child(kProgram, {"/C", std::string("del live\\") + name}, options);
    EXPECT_EQ(run.out, std::string("Access denied - live\\") + name + "\r\n") << name;
    EXPECT_EQ(run.status, 1) << name;
  }
  const ChildRun wildcard = run_child(kProgram, {"/C", "del live\\*.txt"}, options);
  EXPECT_EQ(wildcard.out, "Access denied - live\\N.TXT\r\n");
  EXPECT_EQ(wildcard.status, 1);
  EXPECT_FALSE(tree.read("live/B.TXT"));
  EXPECT_FALSE(tree.read("live/e.txt"));
  EXPECT_EQ(kind("live/P.TXT"), S_IFIFO);
  EXPECT_EQ(kind("live/S.TXT"), S_IFSOCK);
  EXPECT_EQ(kind("live/N.TXT"), S_IFLNK);
  EXPECT_EQ(tree.read("live/R.TXT"), "kept");
  close(listener);
}

TEST(PellixCommandCopyTest, KeepsPermissionsSensible) {
  TempTree tree;
  fill_tree(tree);
  // Source and destination get different modes, so the result shows which one was used. Neither is
  // 0644, the usual mode of a file created under umask 022, so a copy that set no mode would be
  // noticed.
  ASSERT_EQ(chmod(tree.path("new/A.TXT").c_str(), 0640), 0);
  ASSERT_EQ(chmod(tree.path("live/B.TXT").c_str(), 0600), 0);
  const ChildOptions options{tree.root(), ""};
  EXPECT_EQ(run_child(kProgram, {"/C", "copy new\\a.txt live\\b.txt"}, options).status, 0);
  // live/z.txt does not exist yet, so here there is no earlier mode to keep.
  EXPECT_EQ(run_child(kProgram, {"/C", "copy new\\a.txt live\\z.txt"}, options).status, 0);

  struct stat replaced {};
  struct stat created {};
  ASSERT_EQ(stat(tree.path("live/B.TXT").c_str(), &replaced), 0);
  ASSERT_EQ(stat(tree.path("live/z.txt").c_str(), &created), 0);
  // The mask removes the file type, which st_mode also holds, and keeps the permission, set-id and
  // sticky bits.
  EXPECT_EQ(replaced.st_mode & 07777, 0600u);  // a replaced file keeps its own
  EXPECT_EQ(created.st_mode & 07777, 0640u);   // a new one takes the source's
}

// A copy that fails half-way, or before it starts, leaves the old destination as
// it was and nothing else behind.
struct Interruption {
  // Used as the test's name, so the rule for names given above holds here too.
  const char* name;
  // Prepares the tree and the run; returns why the case cannot run here, or "".
  std::function<std::string(const TempTree&, ChildOptions&)> prepare;
  // Without its line end: the test adds CR LF and the line that counts 0 files.
  const char* message;
  // Undoes what prepare did outside the tree's own files, such as a mount. It runs after the last
  // check, because the checks must still see the mounted directory. Cases that only change modes
  // or limits keep this empty default.
  std::function<void(const TempTree&)> finish = [](const TempTree&) {};
};

void PrintTo(const Interruption& c, std::ostream* out) {
  *out << c.name;
}

class InterruptedCopyTest : public ::testing::TestWithParam<Interruption> {};

// The case first makes the copy impossible, then the state is recorded, the copy is run, and the
// state is compared. What counts as the old state is therefore the tree as prepare left it, with
// any changed modes and mounts.
TEST_P(InterruptedCopyTest, LeavesTheOldDestination) {
  const Interruption& c = GetParam();
  TempTree tree;
  fill_tree(tree);
  // 256 KiB is four times the file size limit and four times the small disk, so in those cases the
  // copy runs out of room part of the way through and not at its first byte.
  tree.write("new/BIG.DAT", std::string(256 * 1024, 'x'));
  ChildOptions options{tree.root(), ""};
  // A reason means that this machine or user cannot set up the case, which is a skip and not a
  // failure.
  if (const std::string why = c.prepare(tree, options); !why.empty()) GTEST_SKIP() << why;
  // Must follow prepare: a tmpfs over live hides live/e.txt and live/sub/f.txt, and a listing made
  // earlier would report them as lost.
  const std::set<std::string> before = tree.files();
  struct stat old {};
  ASSERT_EQ(stat(tree.path("live/B.TXT").c_str(), &old), 0);

  const ChildRun run = run_child(kProgram, {"/C", "copy new\\big.dat live\\b.txt"}, options);

  EXPECT_EQ(run.out, std::string(c.message) + "\r\n" + kCopied0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(tree.read("live/B.TXT"), "old screen\r\n");
  struct stat after {};
  ASSERT_EQ(stat(tree.path("live/B.TXT").c_str(), &after), 0);
  // The content alone would not show a new file put in place with the same text; a changed mode or
  // owner gives it away.
  EXPECT_EQ(after.st_mode, old.st_mode);
  EXPECT_EQ(after.st_uid, old.st_uid);
  EXPECT_EQ(tree.files(), before);
  c.finish(tree);
}

// To be called straight after the call that failed, before another one changes errno.
std::string failed(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// The copy runs as nobody, in directories of `directory_mode`, onto a destination
// of `mode` that is nobody's own when `owned`.
std::string as_nobody(const TempTree& tree, ChildOptions& options, mode_t directory_mode,
                      const char* destination, mode_t mode, bool owned) {
  // Giving a file to another user and starting a child as another user both need root. An empty
  // result means that the case is ready to run.
  if (geteuid() != 0) return "needs root to run the copy as nobody";
  // The empty name is the root of the tree. With 0755 nobody can enter and read these directories
  // but create nothing in them; with 0777 it can also create, rename and remove files, so a
  // refusal must then come from the destination itself.
  for (const char* directory : {"", "new", "live"}) {
    if (chmod(tree.path(directory).c_str(), directory_mode) != 0) return failed("chmod");
  }
  if (chmod(tree.path(destination).c_str(), mode) != 0) return failed("chmod");
  // Without this the destination stays with the user running the test, which is root here, so it
  // belongs to someone other than the copy's user.
  if (owned && chown(tree.path(destination).c_str(), kNobody, kNobody) != 0) return failed("chown");
  options.as_nobody = true;
  return std::string();
}

// A small tmpfs over the live directory holding the old screen, in a mount
// namespace of this process alone; read-only when asked.
std::string small_disk_over_live(const TempTree& tree, bool read_only) {
  // Has to come before the mount, which would otherwise show up outside this process as well.
  if (!own_mount_namespace()) return failed("needs a private mount namespace");
  const std::string live = tree.path("live");
  // The new file system covers what fill_tree put into live, so B.TXT has to be written again
  // below. Its 64 KiB hold the old screen easily, but not the 256 KiB of BIG.DAT.
  if (mount("tmpfs", live.c_str(), "tmpfs", 0, "size=64k") != 0) {
    return failed("needs to mount a small tmpfs");
  }
  tree.write("live/B.TXT", "old screen\r\n");
  // A remount changes the flags of the existing mount, so it needs neither a source nor a type. It
  // comes after the write above, which a read-only disk would refuse.
  if (read_only && mount(nullptr, live.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    return failed("needs to make the tmpfs read-only");
  }
  return std::string();
}

const Interruption kInterruptions[] = {
    {"FileSizeLimit",
     [](const TempTree&, ChildOptions& options) {
       // A write beyond this limit raises SIGXFSZ, which ends a process by default, or fails with
       // EFBIG when the signal is ignored. Expecting a message and status 1 means that the program
       // has to outlive it.
       options.file_size_limit = 64 * 1024;
       return std::string();
     },
     "File too large - live\\b.txt"},
    {"DiskFull",
     [](const TempTree& tree, ChildOptions&) { return small_disk_over_live(tree, false); },
     "Insufficient disk space",
     [](const TempTree& tree) { umount2(tree.path("live").c_str(), MNT_DETACH); }},
    {"ReadOnlyDisk",
     [](const TempTree& tree, ChildOptions&) { return small_disk_over_live(tree, true); },
     "Write protect error - live\\b.txt",
     [](const TempTree& tree) { umount2(tree.path("live").c_str(), MNT_DETACH); }},
    {"DirectoryNotWritable",
     [](const TempTree& tree, ChildOptions& options) {
       // The source can be read, but live belongs to root and lets nobody create or rename nothing
       // there, so no new file can take the place of the old.
       return as_nobody(tree, options, 0755, "live/B.TXT", 0644, false);
     },
     "Access denied - live\\b.txt"},
    // A read-only screen is protected, and so is another user's: its owner
    // could not be kept.
    {"DestinationReadOnly",
     [](const TempTree& tree, ChildOptions& options) {
       // On Linux the directory's mode decides whether a file may be replaced by a rename, and
       // 0777 would allow it. The refusal has to come from a look at the destination's own mode,
       // 0444.
       return as_nobody(tree, options, 0777, "live/B.TXT", 0444, true);
     },
     "Access denied - live\\b.txt"},
    {"DestinationOfAnotherUser",
     [](const TempTree& tree, ChildOptions& options) {
       // Anyone may write to a 0666 file, so its mode is no obstacle. A new file put in its place
       // would belong to nobody instead of root.
       return as_nobody(tree, options, 0777, "live/B.TXT", 0666, false);
     },
     "Access denied - live\\b.txt"},
    // Read-only protects a screen from root too; and root writes through no link
    // that another user planted.
    {"DestinationReadOnlyToRoot",
     [](const TempTree& tree, ChildOptions&) {
       if (geteuid() != 0) return std::string("needs root");
       return chmod(tree.path("live/B.TXT").c_str(), 0444) == 0 ? std::string() : failed("chmod");
     },
     "Access denied - live\\b.txt"},
    {"DestinationLinkOfAnotherUser",
     [](const TempTree& tree, ChildOptions&) {
       if (geteuid() != 0) return std::string("needs root to give a link to another user");
       const std::string link = tree.path("live/B.TXT");
       tree.write("victim.txt", "old screen\r\n");
       if (unlink(link.c_str()) != 0 || symlink("../victim.txt", link.c_str()) != 0 ||
           lchown(link.c_str(), kNobody, kNobody) != 0) {
         return failed("planting the link");
       }
       return std::string();
     },
     "Access denied - live\\b.txt",
     [](const TempTree& tree) { EXPECT_EQ(tree.read("victim.txt"), "old screen\r\n"); }},
};

INSTANTIATE_TEST_SUITE_P(Copies, InterruptedCopyTest, ::testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellix::testing
