// display_bench: how fast record echoes reach the terminal display compared with
// redirected output. Writes N record lines (default 1,000,000) through the line
// writer onto the text screen, inside the run's scrolling window (rows 2 to 22,
// after a clear and a title line), to an 80 x 25 pseudo-terminal whose master side
// a thread drains, and headless with standard output a pipe that a thread drains.
// It does so twice: with one record repeated (every frame the terminal is sent
// then looks like the last) and with records that differ from line to line (every
// frame is new). Each measure is the fastest of R runs (default 3).
//
//   display_bench [N [R]]
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/posix/posix_console.h"
#include "host/posix/posix_video.h"
#include "textio/failure.h"
#include "textio/line_writer.h"
#include "textio/screen_target.h"
#include "textio/text_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using pellix::posix::PosixConsole;
using pellix::posix::PosixVideo;

struct Measure {
  double seconds = 0;
  uint64_t bytes = 0;  // what the reader on the other side received
};

struct Record {
  std::string copy_date, delete_date, screen, live;
};

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "display_bench: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

// `count` records: the one record when count is 1, else records of the same
// lengths that differ from one line to the next.
std::vector<Record> make_records(size_t count) {
  if (count == 1) return {Record{"01-05-1995", "01-12-1995", "SCREEN2.TXT", "SCREEN.TXT"}};
  std::vector<Record> records;
  for (size_t i = 0; i < count; ++i) {
    char a[16], b[16], c[16], d[16];
    std::snprintf(a, sizeof a, "%02zu-05-1995", i % 28 + 1);
    std::snprintf(b, sizeof b, "%02zu-12-1995", i * 11 % 28 + 1);
    std::snprintf(c, sizeof c, "SCRN%03zu.TXT", i % 1000);
    std::snprintf(d, sizeof d, "SCR%03zu.TXT", i * 7 % 1000);
    records.push_back(Record{a, b, c, d});
  }
  return records;
}

// Reads `fd` until end of file (or EIO, a pseudo-terminal's end) and counts bytes.
class Drain {
 public:
  explicit Drain(int fd) : thread_([this, fd] { run(fd); }) {}
  uint64_t finish() {
    thread_.join();
    return bytes_;
  }

 private:
  void run(int fd) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n > 0) {
        bytes_ += static_cast<uint64_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return;
      }
    }
  }

  uint64_t bytes_ = 0;
  std::thread thread_;
};

// The run's frame and then `lines` record echoes, the way the rotation run writes them.
void write_records(PosixVideo& video, PosixConsole& console, const std::vector<Record>& records,
                   long lines) {
  using pellix::Separator;
  pellix::TextScreen screen(video, console);
  pellix::ScreenTarget target(screen);
  pellix::LineWriter out(target);

  std::string title = "   Orvelle";
  title.resize(80, ' ');
  screen.clear();
  screen.place_cursor(1, 1);
  screen.set_colours(0, 7);
  out.write(title, Separator::line_end);
  screen.set_window(2, 22);
  screen.set_colours(7, 0);

  size_t next = 0;
  for (long i = 0; i < lines; ++i) {
    const Record& r = records[next];
    if (++next == records.size()) next = 0;
    out.write(r.copy_date, Separator::comma);
    out.write(r.delete_date, Separator::comma);
    out.write(r.screen, Separator::comma);
    out.write(r.live, Separator::line_end);
  }
  screen.finish();
  console.flush_stdout();
}

Measure to_terminal(const std::vector<Record>& records, long lines) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) die("posix_openpt");
  if (grantpt(master) != 0 || unlockpt(master) != 0) die("grantpt/unlockpt");
  const char* name = ptsname(master);
  if (name == nullptr) die("ptsname");
  const int slave = ::open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) die("open the terminal");
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (ioctl(slave, TIOCSWINSZ, &ws) != 0) die("TIOCSWINSZ");

  Measure m;
  Drain drain(master);
  {
    PosixVideo video(slave, true);
    PosixConsole console(video, slave, slave);
    const auto start = Clock::now();
    write_records(video, console, records, lines);
    video.release();
    ::close(slave);  // the reader sees the end once it has taken every byte
    m.bytes = drain.finish();
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  ::close(master);
  return m;
}

Measure to_redirected(const std::vector<Record>& records, long lines) {
  int fds[2];
  if (::pipe(fds) != 0) die("pipe");

  Measure m;
  Drain drain(fds[0]);
  const auto start = Clock::now();
  {
    PosixVideo video(fds[1], false);
    PosixConsole console(video, fds[1], fds[1]);
    write_records(video, console, records, lines);
  }
  // The console's own description of the pipe ends with it, and the reader sees the
  // end once both are closed and it has taken every byte.
  ::close(fds[1]);
  m.bytes = drain.finish();
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fds[0]);
  return m;
}

Measure fastest(Measure (*run)(const std::vector<Record>&, long),
                const std::vector<Record>& records, long lines, int rounds) {
  Measure best;
  for (int i = 0; i < rounds; ++i) {
    const Measure m = run(records, lines);
    if (i == 0 || m.seconds < best.seconds) best = m;
  }
  return best;
}

void report(const char* what, const std::vector<Record>& records, long lines, int rounds) {
  const Measure term = fastest(to_terminal, records, lines, rounds);
  const Measure redir = fastest(to_redirected, records, lines, rounds);
  const double ratio = term.seconds / redir.seconds;
  std::printf("%s:\n", what);
  std::printf(
      "  terminal display (80 x 25 pty): %7.3f s %10.0f lines/s %10llu bytes to the terminal\n",
      term.seconds, lines / term.seconds, static_cast<unsigned long long>(term.bytes));
  std::printf("  redirected output (pipe)      : %7.3f s %10.0f lines/s %10llu bytes to stdout\n",
              redir.seconds, lines / redir.seconds, static_cast<unsigned long long>(redir.bytes));
  std::printf("  ratio terminal / redirected   : %7.2f (target: at most 1.50, %s)\n", ratio,
              ratio <= 1.5 ? "met" : "NOT met");
}

long argument(int argc, char** argv, int index, long fallback) {
  if (argc <= index) return fallback;
  char* end = nullptr;
  const long v = std::strtol(argv[index], &end, 10);
  if (end == argv[index] || *end != '\0' || v < 1) {
    std::fprintf(stderr, "usage: display_bench [LINES [ROUNDS]]\n");
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argument(argc, argv, 1, 1'000'000);
  const int rounds = static_cast<int>(argument(argc, argv, 2, 3));
  std::printf("display_bench: %ld record lines in the window rows 2 to 22, fastest of %d runs\n",
              lines, rounds);
  try {
    report("one record repeated", make_records(1), lines, rounds);
    report("records that differ line to line", make_records(997), lines, rounds);
  } catch (const pellix::Failure& f) {
    std::fprintf(stderr, "display_bench: the text screen failed with code %u\n",
                 static_cast<unsigned>(f.code));
    return 1;
  }
  return 0;
}
