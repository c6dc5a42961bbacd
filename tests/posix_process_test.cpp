// The POSIX process services with real child programs: a small recording script
// as the interpreter, in a temporary working directory. What reaches the child
// (arguments, environment, terminal modes, signal dispositions, descriptors),
// where its output lands (the display's teletype on a terminal, standard output
// when redirected), the start-up errors, and the vectors that reach the host.
#include "host/posix/posix_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/posix/posix_console.h"
#include "host/posix/posix_machine.h"
#include "host/posix/posix_video.h"
#include "rotation/run_driver.h"
#include "tests/support/forked_child.h"
#include "tests/support/vt_screen.h"
#include "tests/support/working_directory_test.h"

namespace pellix::testing {
namespace {

namespace fs = std::filesystem;
using host::LoadRequest;
using posix::PosixConsole;
using posix::PosixProcess;
using posix::PosixVideo;

constexpr char kInterpreter[] = "/opt/pellix/bin/pellix-command";

// The load request the command runner makes for `line`.
LoadRequest request_for(const std::string& line) {
  LoadRequest request;
  auto& b = request.tail.bytes;
  if (line.empty()) {
    b[1] = 0x0D;
    return request;
  }
  const std::string text = "/C " + line;
  b[0] = static_cast<uint8_t>(text.size());
  std::memcpy(&b[1], text.data(), text.size());
  b[1 + text.size()] = 0x0D;
  return request;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets or removes an environment variable for one test, and puts it back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class PosixProcessTest : public WorkingDirectoryTest {
 protected:
  void SetUp() override {
    WorkingDirectoryTest::SetUp();
    devnull_ = open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(devnull_, 0);
  }
  void TearDown() override {
    close(devnull_);
    WorkingDirectoryTest::TearDown();
  }

  std::string in_dir(const std::string& name) const { return dir_ + "/" + name; }

  void make_script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    make_file(in_dir(name), body);
    ASSERT_EQ(chmod(in_dir(name).c_str(), mode), 0);
  }

  // rec.sh: records its path and arguments, one a line, into `args` and the
  // COMSPEC it sees into `comspec`, runs `extra`, then prints a line.
  void make_recorder(const std::string& extra = "") {
    make_script("rec.sh",
                "#!/bin/sh\n"
                ": > " +
                    in_dir("args") +
                    "\n"
                    "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\" >> " +
                    in_dir("args") +
                    "; done\n"
                    "printf '%s' \"$COMSPEC\" > " +
                    in_dir("comspec") + "\n" + extra + "echo \"recorded $#\"\n");
  }

  int devnull_ = -1;
};

// Output redirected to a file: the display is headless and the child writes the
// file itself.
class PosixProcessRedirectedTest : public PosixProcessTest {
 protected:
  void SetUp() override {
    PosixProcessTest::SetUp();
    out_ = open(in_dir("stdout").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out_, 0);
    video_.emplace(out_, false);
    console_.emplace(*video_, devnull_, out_);
    process_.emplace(*video_, *console_, devnull_, out_, false, kInterpreter);
  }
  void TearDown() override {
    process_.reset();
    console_.reset();
    video_.reset();
    close(out_);
    PosixProcessTest::TearDown();
  }

  int out_ = -1;
  std::optional<PosixVideo> video_;
  std::optional<PosixConsole> console_;
  std::optional<PosixProcess> process_;
};

TEST_F(PosixProcessRedirectedTest, CommandLineReachesTheChildAsOneArgumentAfterBufferedOutput) {
  ScopedEnv no_comspec("COMSPEC", nullptr);
  make_recorder();
  const std::string line = "COPY  C:\\SRC\\A B.TXT \t'$HOME' \"x\" *;| ";
  console_->write_stdout("before\n", 7);

  EXPECT_EQ(process_->execute(in_dir("rec.sh"), request_for(line)), 0);
  EXPECT_EQ(process_->start_failure().reason, "");
  console_->write_stdout("after\n", 6);
  console_->flush_stdout();

  EXPECT_EQ(content_of(in_dir("args")), in_dir("rec.sh") + "\n/C\n" + line + "\n");
  EXPECT_EQ(content_of(in_dir("comspec")), kInterpreter);
  EXPECT_EQ(content_of(in_dir("stdout")), "before\nrecorded 2\nafter\n");
}

TEST_F(PosixProcessRedirectedTest, EmptyTailGivesThePathAloneAndDosNamesAreMapped) {
  make_recorder();
  std::string dos_dir = "C:" + dir_;
  for (char& c : dos_dir) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  for (const std::string& path : {in_dir("rec.sh"), std::string("REC.SH"), dos_dir + "\\REC.SH"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(process_->execute(path, request_for("")), 0);
    EXPECT_EQ(content_of(in_dir("args")), in_dir("rec.sh") + "\n");
  }
}

TEST_F(PosixProcessRedirectedTest, StartUpErrorsAreThePlatformsAndNoShellRunsAProgram) {
  fs::create_directory(in_dir("sub"));
  make_script("plain.txt", "#!/bin/sh\necho ran > " + in_dir("ran") + "\n", 0644);
  make_script("noformat", "echo ran > " + in_dir("ran") + "\n");
  make_script("runs", "#!/bin/sh\necho ran > " + in_dir("ran") + "\n");
  struct Case {
    std::string path;
    std::string line;
    uint16_t error;
    std::string tried;   // the host's name of the program
    std::string reason;  // the host's words for the refusal
  };
  const std::string missing = "No such file or directory";
  const Case cases[] = {
      {in_dir("missing"), "DEL X", 2, in_dir("missing"), missing},
      {in_dir("nodir/rec.sh"), "DEL X", 2, "", missing},
      // A relative name and an empty one are found from the working directory.
      {"MISSING.SH", "DEL X", 2, in_dir("MISSING.SH"), missing},
      {"", "DEL X", 5, dir_, "Permission denied"},
      {in_dir("plain.txt"), "DEL X", 5, in_dir("plain.txt"), "Permission denied"},
      {in_dir("sub"), "DEL X", 5, in_dir("sub"), "Permission denied"},
      {in_dir("noformat"), "DEL X", 11, in_dir("noformat"), "Exec format error"},
      // A cut command line would be another command.
      {in_dir("runs"), std::string("DEL A\0 B", 8), 5, in_dir("runs"), "Invalid argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(process_->execute(c.path, request_for(c.line)), c.error);
    EXPECT_EQ(process_->start_failure().program, c.tried);
    EXPECT_EQ(process_->start_failure().reason, c.reason);
  }
  EXPECT_FALSE(fs::exists(in_dir("ran")));
  EXPECT_EQ(content_of(in_dir("stdout")), "");
}

TEST_F(PosixProcessTest, EnvironmentIsTheHostsWithTheInstalledInterpreterUnlessTheUserNamesOne) {
  PosixVideo video(devnull_, false);
  PosixConsole console(video, devnull_, devnull_);
  PosixProcess process(video, console, devnull_, devnull_, false, kInterpreter);
  const auto host_entries = [] {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
    return entries;
  };
  {
    ScopedEnv comspec("COMSPEC", nullptr);
    ScopedEnv lower("comspec", "/lower/case");  // not the entry
    auto expected = host_entries();
    expected.push_back(std::string("COMSPEC=") + kInterpreter);
    EXPECT_EQ(process.environment(), expected);
  }
  {
    ScopedEnv comspec("COMSPEC", "/usr/local/bin/mine");
    EXPECT_EQ(process.environment(), host_entries());
  }
  EXPECT_EQ(posix::installed_interpreter(),
            (fs::read_symlink("/proc/self/exe").parent_path() / "pellix-command").string());
}

TEST_F(PosixProcessTest, VectorsMemoryAndBreakFlagAreData) {
  PosixVideo video(devnull_, false);
  PosixConsole console(video, devnull_, devnull_);
  PosixProcess process(video, console, devnull_, devnull_, false, kInterpreter);
  std::set<host::Vector> originals;
  for (int n = 0; n < 256; ++n) originals.insert(process.get_vector(static_cast<uint8_t>(n)));
  EXPECT_EQ(originals.size(), 256u);
  // Standard input is no terminal here: the keyboard vector is bookkeeping only.
  for (uint8_t n : {host::interrupt::keyboard, host::interrupt::timer_tick}) {
    process.set_vector(n, 0x1234'5678);
    EXPECT_EQ(process.get_vector(n), 0x1234'5678u);
  }
  EXPECT_EQ(process.get_vector(host::interrupt::timer), PosixProcess::original_vector(0x08));

  const uint32_t start = process.memory_block_size();
  EXPECT_EQ(process.resize_memory_block(0x0800).error, 0);
  EXPECT_EQ(process.memory_block_size(), 0x0800u);
  EXPECT_EQ(process.resize_memory_block(start).error, 0);
  EXPECT_EQ(process.memory_block_size(), start);
  EXPECT_EQ(process.allocate_block(16), 0);
  process.free_block();
  EXPECT_EQ(process.allocate_block(16), 0);

  EXPECT_TRUE(process.break_check());
  process.set_break_check(false);
  EXPECT_FALSE(process.break_check());
  EXPECT_EQ(process.version(), (host::DosVersion{5, 0}));
}

void* sigint_handler() {
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  return reinterpret_cast<void*>(now.sa_handler);
}

TEST_F(PosixProcessTest, ControlBreakVectorIgnoresSigintUntilGivenBackOrReleased) {
  const void* at_start = sigint_handler();
  ASSERT_NE(at_start, reinterpret_cast<void*>(SIG_IGN)) << "the test needs SIGINT not ignored";
  PosixVideo video(devnull_, false);
  PosixConsole console(video, devnull_, devnull_);
  PosixProcess process(video, console, devnull_, devnull_, false, kInterpreter);
  const uint8_t n = host::interrupt::control_break;

  process.set_vector(n, 0x0BAD'0001);
  EXPECT_EQ(sigint_handler(), reinterpret_cast<void*>(SIG_IGN));
  process.set_vector(n, 0x0BAD'0002);
  process.set_vector(n, PosixProcess::original_vector(n));
  EXPECT_EQ(sigint_handler(), at_start);

  process.set_vector(n, 0x0BAD'0003);
  process.release();
  EXPECT_EQ(sigint_handler(), at_start);
  process.set_vector(n, 0x0BAD'0004);  // after the end: bookkeeping only
  EXPECT_EQ(sigint_handler(), at_start);
}

// A break key typed while the child runs reaches the waiting system too; it is
// the child's, and the system waits on. Run in a forked child, which the signal
// would end.
TEST_F(PosixProcessTest, BreakKeyWhileTheChildRunsDoesNotEndTheSystem) {
  ASSERT_NE(sigint_handler(), reinterpret_cast<void*>(SIG_IGN));
  make_script("break.sh",
              "#!/bin/sh\nkill -INT $PPID\nkill -QUIT $PPID\necho > " + in_dir("sent") + "\n");
  const int status = run_in_child(
      [] { return 0; },
      [&] {
        PosixVideo video(devnull_, false);
        PosixConsole console(video, devnull_, devnull_);
        PosixProcess process(video, console, devnull_, devnull_, false, kInterpreter);
        ChildChecks checks;
        checks.expect(process.execute(in_dir("break.sh"), request_for("")) == 0, "the child ran");
        checks.expect(sigint_handler() != reinterpret_cast<void*>(SIG_IGN),
                      "SIGINT as found at start afterwards");
        return checks.status();
      });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::exists(in_dir("sent")));
}

// Reads a pseudo-terminal's master side until the slave side has closed; creates
// the file `signal` once `text` has been shown.
class Drain {
 public:
  Drain(int fd, std::string text, std::string signal)
      : text_(std::move(text)), signal_(std::move(signal)), thread_([this, fd] {
          char buffer[4096];
          for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
              bytes_.append(buffer, static_cast<size_t>(n));
              if (!signalled_ && bytes_.find(text_) != std::string::npos) {
                signalled_ = true;
                std::ofstream(signal_).put('\n');
              }
            } else if (n < 0 && errno == EINTR) {
              continue;
            } else {
              return;
            }
          }
        }) {}
  std::string finish() {
    thread_.join();
    return bytes_;
  }

 private:
  std::string text_;
  std::string signal_;
  bool signalled_ = false;
  std::string bytes_;
  std::thread thread_;
};

bool has_token(const std::string& text, const std::string& token) {
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (word == token || word == token + ";") return true;
  }
  return false;
}

// The display on a pseudo-terminal that is standard input too, as when the
// system runs at a terminal with the keyboard and break handling installed.
TEST_F(PosixProcessTest, OnATerminalTheChildWritesThroughTheTeletypeWithTheUsersSettings) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &ws), 0);
  termios at_start{};
  ASSERT_EQ(tcgetattr(slave, &at_start), 0);
  ASSERT_NE(at_start.c_lflag & ICANON, 0u);
  const void* sigint_at_start = sigint_handler();
  ASSERT_NE(sigint_at_start, reinterpret_cast<void*>(SIG_IGN));
  // As the machine does: a closed pipe is no signal here, but it is for the child.
  struct sigaction ignore {
  }, sigpipe_before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &sigpipe_before);
  // A descriptor of the system's that a child must not get.
  const int leaked = fcntl(devnull_, F_DUPFD, 50);
  ASSERT_GE(leaked, 50);

  make_recorder("stty -a > " + in_dir("stty") +
                "\n"
                "grep '^Sig' /proc/$$/status > " +
                in_dir("signals") +
                "\n"
                // A shell of its own lists the script's descriptors, which the
                // script's redirections do not shuffle then.
                "sh -c 'ls -l /proc/$PPID/fd > " +
                in_dir("fds") +
                "'\n"
                "stty -icrnl\n"
                // Output shows on the terminal while the child still runs.
                "echo 'to stderr' >&2\n"
                "i=0; while [ ! -e go ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                "[ -e go ] && echo > " +
                in_dir("shown") + "\n");
  Drain drain(master, "to stderr", in_dir("go"));
  PosixVideo display(slave, true);
  {
    PosixConsole console(display, slave, slave);
    PosixProcess process(display, console, slave, slave, false, kInterpreter);
    process.set_vector(host::interrupt::keyboard, 0x1000'0009);
    process.set_vector(host::interrupt::control_break, 0x1000'0023);
    for (int c = 1; c <= 80; ++c) display.memory().at(7, c) = host::Cell{'#', 0x1E};
    display.set_cursor({7, 3});
    display.show_cursor({6, 7});

    EXPECT_EQ(process.execute(in_dir("rec.sh"), request_for("DEL X")), 0);

    // The child's output, from the cursor on, in the cells' attribute.
    const auto row_text = [&](int row) {
      std::string text;
      for (int c = 1; c <= 80; ++c) text += static_cast<char>(display.memory().at(row, c).ch);
      return text;
    };
    EXPECT_EQ(row_text(7).substr(0, 20), "##to stderr#########");
    EXPECT_EQ(row_text(8).substr(0, 24), "           recorded 2   ");
    EXPECT_EQ(display.memory().at(7, 3).attr, 0x1E);
    EXPECT_EQ(display.cursor(), (host::CursorPos{9, 22}));

    EXPECT_TRUE(fs::exists(in_dir("shown"))) << "output waited for the child's end";

    // While it ran: the terminal modes and signals found at start, and only 0, 1, 2.
    const std::string stty = content_of(in_dir("stty"));
    for (const char* mode : {"icanon", "echo", "isig", "ixon", "icrnl"}) {
      EXPECT_TRUE(has_token(stty, mode)) << mode << " in\n" << stty;
    }
    EXPECT_NE(stty.find("min = " + std::to_string(at_start.c_cc[VMIN]) + ";"), std::string::npos);
    bool signals_seen = false;
    for (const std::string& line : lines_of(content_of(in_dir("signals")))) {
      if (!line.starts_with("SigIgn:")) continue;
      signals_seen = true;
      const unsigned long long ignored_mask = std::stoull(line.substr(7), nullptr, 16);
      for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ}) {
        EXPECT_EQ(ignored_mask & (1ull << (signal - 1)), 0u) << "signal " << signal;
      }
    }
    EXPECT_TRUE(signals_seen);
    std::set<std::string> fds;
    for (const std::string& line : lines_of(content_of(in_dir("fds")))) {
      const size_t arrow = line.find(" -> ");
      if (arrow == std::string::npos) continue;
      const size_t start = line.rfind(' ', arrow - 1) + 1;
      const std::string fd = line.substr(start, arrow - start);
      const std::string target = line.substr(arrow + 4);
      fds.insert(fd);
      const bool standard = fd == "0" || fd == "1" || fd == "2";
      EXPECT_TRUE(standard || target == in_dir("rec.sh")) << line;  // the shell reads its script
      if (fd == "1" || fd == "2") {
        EXPECT_TRUE(target.starts_with("pipe:")) << line;
      }
    }

    EXPECT_EQ(fds.count("0") + fds.count("1") + fds.count("2"), 3u);

    // Afterwards: key-watching again, whatever the child left, and SIGINT ignored.
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(after.c_iflag & IXON, 0u);
    EXPECT_EQ(after.c_iflag & ICRNL, at_start.c_iflag & ICRNL);
    EXPECT_EQ(after.c_cc[VMIN], 0);
    EXPECT_EQ(after.c_cc[VTIME], 0);
    EXPECT_EQ(sigint_handler(), reinterpret_cast<void*>(SIG_IGN));

    // Given back, both are as found at start; and again at the end.
    for (int round = 0; round < 2; ++round) {
      if (round == 0) {
        process.set_vector(host::interrupt::keyboard, PosixProcess::original_vector(0x09));
        process.set_vector(host::interrupt::control_break, PosixProcess::original_vector(0x23));
      } else {
        process.set_vector(host::interrupt::keyboard, 0x2000'0009);
        process.set_vector(host::interrupt::control_break, 0x2000'0023);
        process.release();
      }
      ASSERT_EQ(tcgetattr(slave, &after), 0);
      EXPECT_EQ(after.c_lflag, at_start.c_lflag) << "round " << round;
      EXPECT_EQ(after.c_iflag, at_start.c_iflag) << "round " << round;
      EXPECT_EQ(after.c_cc[VMIN], at_start.c_cc[VMIN]);
      EXPECT_EQ(sigint_handler(), sigint_at_start);
    }
  }
  // Nothing of the child's output reached the terminal but through the display.
  display.release();
  const host::DisplayMemory& memory = display.memory();
  close(slave);
  const std::string shown = drain.finish();
  close(master);
  close(leaked);
  sigaction(SIGPIPE, &sigpipe_before, nullptr);
  VtScreen vt(80, 25);
  ASSERT_NO_THROW(vt.feed(shown));
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const host::Cell want = memory.at(r, c);
      ASSERT_EQ(vt.at(r, c).code_point, glyph_code_point(want.ch)) << r << "," << c;
      ASSERT_EQ(vt.at(r, c).attr, want.attr) << r << "," << c;
    }
  }
}

// A bell the child prints rings the terminal: the byte reaches it, once, with the
// frame after the text before it, and takes no cell of the display.
TEST_F(PosixProcessTest, ABellFromTheChildRingsTheTerminal) {
  int terminal[2];
  ASSERT_EQ(pipe2(terminal, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(terminal[0], F_SETFL, O_NONBLOCK), 0);
  make_script("bell.sh", "#!/bin/sh\nprintf 'ring\\007 \\r\\n'\n");
  {
    PosixVideo display(terminal[1], true);
    PosixConsole console(display, devnull_, terminal[1]);
    PosixProcess process(display, console, devnull_, terminal[1], false, kInterpreter);
    EXPECT_EQ(process.execute(in_dir("bell.sh"), request_for("")), 0);
    std::string row;
    for (int c = 1; c <= 6; ++c) row += static_cast<char>(display.memory().at(1, c).ch);
    EXPECT_EQ(row, "ring  ");
  }
  std::string sent;
  char chunk[4096];
  for (ssize_t n; (n = read(terminal[0], chunk, sizeof chunk)) > 0;) sent.append(chunk, n);
  close(terminal[0]);
  close(terminal[1]);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 1) << "the bell did not reach the terminal";
  EXPECT_LT(sent.find("ring"), sent.find('\a'));
}

// On a terminal the machine waits for its child and not for a process the child
// leaves behind holding its output: the child's last output shows, and execute
// returns while that process still runs (it waits for the flag file "release",
// and makes the file "ended" as it ends).
TEST_F(PosixProcessTest, OnATerminalTheChildIsWaitedForNotWhatItLeavesBehind) {
  int terminal[2];
  ASSERT_EQ(pipe2(terminal, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(terminal[0], F_SETFL, O_NONBLOCK), 0);
  make_script("leaves.sh",
              "#!/bin/sh\n"
              "sh -c 'i=0; while [ ! -e release ] && [ $i -lt 100 ]; do sleep 0.1; "
              "i=$((i+1)); done; : > ended; echo late' &\n"
              "echo last\n");
  {
    PosixVideo display(terminal[1], true);
    PosixConsole console(display, devnull_, terminal[1]);
    PosixProcess process(display, console, devnull_, terminal[1], false, kInterpreter);
    EXPECT_EQ(process.execute(in_dir("leaves.sh"), request_for("")), 0);
    EXPECT_FALSE(fs::exists(in_dir("ended"))) << "execute waited for the process left behind";
    make_file(in_dir("release"), "");
    std::string row;
    for (int c = 1; c <= 6; ++c) row += static_cast<char>(display.memory().at(1, c).ch);
    EXPECT_EQ(row, "last  ");
  }
  close(terminal[0]);
  close(terminal[1]);
  // It ends before the working directory goes.
  for (int i = 0; i < 100 && !fs::exists(in_dir("ended")); ++i) usleep(50'000);
}

// An interpreter that cannot be started for lack of memory is error 7 of the run,
// not 5: the address space is held to what the run has when it starts, so that
// posix_spawn finds none for the child (RLIMIT_AS, in a forked child). The heap
// has grown beforehand and is kept, so that the run's own small needs are met.
TEST_F(PosixProcessTest, ASpawnWithoutMemoryEndsTheRunWith7) {
  make_file(in_dir("pellix.CFG"), "LIVE\r\nNEW\r\nOFF\r\n");
  char today[16];
  const time_t now = time(nullptr);
  tm local{};
  strftime(today, sizeof today, "%m-%d-%Y", localtime_r(&now, &local));
  make_file(in_dir("post.dat"), "x,x,A,B\r\n" + std::string(today) + ",x,A,B\r\n");
  const std::string dir = dir_;
  const int status = run_in_child(
      [] { return 0; },
      [&dir] {
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || null < 0) return 90;
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("COMSPEC", "/bin/true", 1);
        if (mallopt(M_MMAP_THRESHOLD, 16 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 1 << 30) != 1) {
          return 92;
        }
        void* volatile grown = std::malloc(8 << 20);  // volatile: not elided
        std::free(grown);
        posix::PosixMachine posix;
        host::Machine machine = posix.machine();
        RunContext context(machine);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        rlimit before{};
        getrlimit(RLIMIT_AS, &before);
        const rlimit held{static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + 8192),
                          before.rlim_max};
        if (pages == 0 || setrlimit(RLIMIT_AS, &held) != 0) return 91;
        const int ended = run(context).exit_status;
        setrlimit(RLIMIT_AS, &before);
        return ended;
      });
  EXPECT_EQ(status, 7) << content_of(in_dir("err"));
  EXPECT_EQ(content_of(in_dir("pellix.err")).substr(10), "     7 \r\n");
  EXPECT_NE(content_of(in_dir("err")).find("error 7 (Out of memory) running the copy command of "
                                           "record 2: copy NEW\\A LIVE\\B"),
            std::string::npos)
      << content_of(in_dir("err"));
}

}  // namespace
}  // namespace pellix::testing
