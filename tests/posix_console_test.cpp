// The POSIX console's keys and printer: keys typed on the master side of a
// pseudo-terminal whose slave is standard input, standard input redirected from a
// pipe, and the printer as a regular file, a FIFO and paths that fail.
#include "host/posix/posix_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/posix/posix_video.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_tree.h"

namespace pellix::testing {
namespace {

namespace fs = std::filesystem;
using host::Key;
using posix::PosixConsole;
using posix::PosixVideo;
using namespace std::chrono_literals;

// The number of bytes that can be read from fd without waiting, or -1 when the terminal cannot
// tell.
int bytes_waiting(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// A console whose standard input is the slave side of a pseudo-terminal in
// key-watching mode, as the machine sets it while the keyboard vector is taken.
class PosixConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process. The slave can be opened only after grantpt and unlockpt.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(slave_, &modes), 0);
    // Without ICANON bytes can be read as they are typed, not line by line. Without ISIG Ctrl-C
    // arrives as byte 3 and raises no signal, and without IXON Ctrl-S and Ctrl-Q arrive as bytes
    // and do not stop or restart output.
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    // With both at 0 a read returns at once, with no bytes if nothing was typed.
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
    // Both are optionals because they need the slave's descriptor, which exists only from here on.
    // The console is given the video, so the video comes first.
    video_.emplace(slave_, false);
    console_.emplace(*video_, slave_, slave_);
    console_->set_key_look_interval_ms(0);  // each look asks the terminal
  }

  // Runs even when SetUp stopped at a failed ASSERT, so either descriptor may still be -1. The
  // console goes before the video it was given, and both go before the descriptors are closed.
  void TearDown() override {
    console_.reset();
    video_.reset();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  // Types `bytes` and waits until the terminal holds them for reading.
  void type(const std::string& bytes) {
    // Bytes may be waiting already, so the loop below waits for the old count plus the new bytes.
    const int before = bytes_waiting(slave_);
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (bytes_waiting(slave_) < before + static_cast<int>(bytes.size())) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the typed bytes never arrived";
      std::this_thread::sleep_for(1ms);
    }
  }

  // Reads without waiting until the console has no more keys, which also leaves it empty for the
  // next row of a table.
  std::vector<Key> keys_until_none() {
    std::vector<Key> keys;
    for (Key key; (key = console_->read_key(false)) != Key::none;) keys.push_back(key);
    return keys;
  }

  int master_ = -1;
  int slave_ = -1;
  std::optional<PosixVideo> video_;
  std::optional<PosixConsole> console_;
};

TEST_F(PosixConsoleTest, BytesTypedGiveTheirKeys) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
  };
  // An escape sequence counts as one key: "\x1b[3~\x13z\x1b[2~" is ten bytes but four keys. A
  // control byte that breaks off a sequence is not swallowed, it gives its own key after the
  // sequence's.
  const std::vector<Case> cases = {
      {"ordinary", "a\r", {Key::ordinary, Key::ordinary}},
      {"Ctrl-S", "\x13", {Key::pause}},
      {"Ctrl-P", "\x10", {Key::printer_echo}},
      {"Ctrl-C", "\x03", {Key::break_key}},
      {"Ctrl-Q", "\x11", {Key::ordinary}},
      {"Insert", "\x1b[2~", {Key::shift_lock}},
      {"with parameters", "\x1b[1;5A", {Key::shift_lock}},
      {"ESC O", "\x1bOP", {Key::shift_lock}},
      {"lone Escape", "\x1b", {Key::ordinary}},
      {"Escape, then a key", "\x1bx", {Key::ordinary, Key::ordinary}},
      {"sequence among keys",
       "\x1b[3~\x13z\x1b[2~",
       {Key::shift_lock, Key::pause, Key::ordinary, Key::shift_lock}},
      {"a byte that ends a sequence", "\x1b[\x03", {Key::shift_lock, Key::break_key}},
      {"cut short for good", "\x1b[2", {Key::shift_lock}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All bytes must have arrived before the first look. If only the ESC of a sequence were there,
    // it could pass for a lone Escape.
    type(c.bytes);
    EXPECT_EQ(keys_until_none(), c.keys);
  }
}

TEST_F(PosixConsoleTest, NothingTypedGivesNone) {
  EXPECT_EQ(console_->read_key(false), Key::none);
  EXPECT_TRUE(console_->stdin_is_console());
}

TEST_F(PosixConsoleTest, TypeAheadIsDiscarded) {
  type("abc\x13");
  EXPECT_EQ(console_->read_key(false), Key::ordinary);  // the rest is read but not handed out
  type("xyz");                                          // still in the terminal
  // Has to drop both stores: the bytes the console has already read ("bc" and Ctrl-S) and those
  // still in the terminal ("xyz"). A pause left over would show up in the next read.
  console_->discard_typeahead();
  EXPECT_EQ(console_->read_key(false), Key::none);
  type("\x10");
  EXPECT_EQ(console_->read_key(false), Key::printer_echo);
}

TEST_F(PosixConsoleTest, WaitingGivesAKeyTypedLater) {
  // The key is typed from a second thread because the main thread is held in read_key(true) until
  // it comes.
  std::thread typist([this] {
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(::write(master_, "\x1b[2~", 4), 4);
  });
  EXPECT_EQ(console_->read_key(true), Key::shift_lock);
  typist.join();
}

TEST_F(PosixConsoleTest, WaitingEndsWhenTheTerminalHangsUp) {
  std::thread hang_up([this] {
    std::this_thread::sleep_for(50ms);
    ::close(master_);
  });
  // A terminal that hung up will never give a key, so the waiting call must return none and not
  // wait forever.
  EXPECT_EQ(console_->read_key(true), Key::none);
  hang_up.join();
  // The thread has closed this descriptor; -1 keeps TearDown from closing the same number again.
  // It is set after the join, so the two threads do not touch it at once.
  master_ = -1;
  EXPECT_EQ(console_->read_key(true), Key::none);
}

// Without key-watching mode a terminal hands its input over a line at a time.
TEST_F(PosixConsoleTest, CanonicalTerminalGivesTheKeysOfALine) {
  termios modes{};
  ASSERT_EQ(tcgetattr(slave_, &modes), 0);
  modes.c_lflag |= ICANON;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
  // Written directly and not through type(): the terminal does not report the bytes of an
  // unfinished line as readable, so type() would wait until its deadline.
  ASSERT_EQ(::write(master_, "ab", 2), 2);
  EXPECT_EQ(console_->read_key(false), Key::none);
  type("\n");  // the line of three bytes is now there to read
  EXPECT_EQ(keys_until_none(), (std::vector<Key>{Key::ordinary, Key::ordinary, Key::ordinary}));
}

TEST(PosixConsoleRedirected, StandardInputIsNeverConsumed) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  ASSERT_EQ(::write(pipe_fds[1], "abc", 3), 3);
  {
    // The console gets a pipe as standard input. The bytes in it belong to whoever reads the input
    // as data, so neither reading keys, waiting for one, nor discarding type-ahead may take any.
    PosixVideo video(-1, false);
    PosixConsole console(video, pipe_fds[0], STDOUT_FILENO);
    EXPECT_FALSE(console.stdin_is_console());
    EXPECT_EQ(console.read_key(false), Key::none);
    // Even the waiting call returns at once, though three bytes lie in the pipe.
    EXPECT_EQ(console.read_key(true), Key::none);
    console.discard_typeahead();
  }
  ::close(pipe_fds[1]);
  char buffer[8];
  // All three bytes are still there after the console is gone.
  EXPECT_EQ(::read(pipe_fds[0], buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  ::close(pipe_fds[0]);
}

class PosixConsolePrinter : public ::testing::Test {
 protected:
  // Stops at the first byte the printer refuses, so false means that the rest was not tried.
  bool print_all(const std::string& bytes) {
    for (char c : bytes) {
      if (!console_.print(static_cast<uint8_t>(c))) return false;
    }
    return true;
  }

  // Declared first and so destroyed last, after the console, which may still hold a file of the
  // tree open. dir_ is built from it and has to follow it.
  TempTree tree_;
  fs::path dir_{tree_.root()};
  PosixVideo video_{-1, false};
  PosixConsole console_{video_, -1, STDOUT_FILENO};
};

TEST_F(PosixConsolePrinter, FileGetsTheBytesThroughOneOpening) {
  const fs::path file = dir_ / "lp";
  // Creates the empty file and closes it again at once.
  std::ofstream{file};
  console_.set_printer_path(file.string());
  ASSERT_TRUE(print_all("Hi\r"));
  fs::rename(file, dir_ / "moved");  // the device stays open after the first byte
  ASSERT_TRUE(print_all("\n"));
  // A rename does not disturb an open file, so the line feed follows the bytes printed before it.
  // Opening the path anew for each byte would have missed the moved file.
  EXPECT_EQ(content_of(dir_ / "moved"), "Hi\r\n");
}

TEST_F(PosixConsolePrinter, FifoWithoutReaderFailsThenWorksOnceReadFrom) {
  const fs::path fifo = dir_ / "lp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  console_.set_printer_path(fifo.string());
  EXPECT_FALSE(console_.print('x'));  // and does not wait for a reader
  // Without O_NONBLOCK this open would itself wait for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The same console works now, so a failed opening must not be remembered: the next byte tries
  // again.
  EXPECT_TRUE(print_all("ok"));
  char buffer[8];
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "ok");
  ::close(reader);
}

TEST_F(PosixConsolePrinter, FailedOpenOrWriteGivesFalse) {
  console_.set_printer_path((dir_ / "missing" / "lp").string());
  EXPECT_FALSE(console_.print('a'));
  EXPECT_FALSE(console_.print('a'));
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full for a failing write";
  // This device can be opened, but writing to it fails as on a full disk, so here the write is
  // what gives false. The second call shows that the failure repeats.
  console_.set_printer_path("/dev/full");
  EXPECT_FALSE(console_.print('a'));
  EXPECT_FALSE(console_.print('a'));
}

}  // namespace
}  // namespace pellix::testing
