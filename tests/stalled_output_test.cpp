// Output whose reader takes nothing more, where a write could otherwise wait for
// good: a pipe nobody reads, a socket whose peer reads nothing, a terminal nobody
// reads. Standard output and the terminal (InheritedOutput) and a device the file
// services opened wait for room until the host asks to stop, and wait no more
// after that; a reader that makes room gets every byte, in order. Each case runs
// in a forked child, with an alarm in case a wait is not ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "host/posix/inherited_output.h"
#include "host/posix/posix_console.h"
#include "host/posix/posix_files.h"
#include "host/posix/stop_request.h"
#include "tests/support/forked_child.h"

namespace pellix::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A writer and the reader's end of it, which the test reads or leaves unread.
struct Ends {
  int writer = -1;
  int reader = -1;
};

struct Stream {
  const char* name;
  std::function<Ends()> make;
  bool hide_proc = false;  // without /proc/self/fd, as on a host that has none
};

Ends a_pipe() {
  int fds[2];
  return pipe(fds) == 0 ? Ends{fds[1], fds[0]} : Ends{};
}

Ends a_socket() {
  int fds[2];
  return socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0 ? Ends{fds[0], fds[1]} : Ends{};
}

Ends a_terminal() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);  // the bytes as written, without CR LF for a line feed
  tcsetattr(slave, TCSANOW, &raw);
  return {slave, master};
}

// The master side, which a terminal emulator writes; opened anew it would be
// another terminal.
Ends a_terminal_master() {
  const Ends ends = a_terminal();
  return {ends.reader, ends.writer};
}

const Stream kStreams[] = {
    {"pipe", a_pipe},
    {"socket", a_socket},
    {"terminal", a_terminal},
    {"terminal's master side", a_terminal_master},
    {"terminal without /proc", a_terminal, true},
};

// Runs `body` in a child that takes SIGTERM as a stop request, ended by SIGALRM
// after 10 s should a wait never end; -1 when /proc cannot be hidden here.
int in_child(const Stream& stream, const std::function<void(ChildChecks&, Ends)>& body) {
  return run_in_child(
      [&stream] { return stream.hide_proc && !hide_own_descriptors() ? kChildCannotMount : 0; },
      [&] {
        alarm(10);
        posix::forget_stop_requests();
        posix::catch_stop_request(SIGTERM);
        ChildChecks check;
        const Ends ends = stream.make();
        check.expect(ends.writer >= 0, "the stream was made");
        body(check, ends);
        return check.status();
      });
}

// A SIGTERM to the child from another of its threads after `delay`.
std::thread stop_later(std::chrono::milliseconds delay) {
  return std::thread([delay] {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::this_thread::sleep_for(delay);
    kill(getpid(), SIGTERM);
  });
}

std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// Reads what is there now, without waiting.
size_t take_some(int fd, size_t at_most) {
  std::string buffer(at_most, '\0');
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const ssize_t n = read(fd, buffer.data(), buffer.size());
  fcntl(fd, F_SETFL, flags);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

TEST(StalledOutputTest, AStopEndsTheWaitAndNoWriteWaitsAfterIt) {
  for (const Stream& stream : kStreams) {
    SCOPED_TRACE(stream.name);
    const int status = in_child(stream, [](ChildChecks& check, Ends ends) {
      posix::InheritedOutput out(ends.writer);
      const std::string lots = pattern(4 << 20);
      std::thread stop = stop_later(200ms);
      const Clock::time_point start = Clock::now();
      check.expect(!out.write_all(lots.data(), lots.size()), "the write gave up at the stop");
      stop.join();
      check.expect(Clock::now() - start < 5s, "it gave up soon after the stop");

      const Clock::time_point again = Clock::now();
      check.expect(!out.write_all(lots.data(), lots.size()), "a full reader after the stop");
      check.expect(Clock::now() - again < 100ms, "was not waited for");
      // Room the reader makes is still used: what fits goes.
      while (take_some(ends.reader, 1 << 16) > 0) {
      }
      check.expect(out.write_all("x", 1), "a byte that fits after the stop");
    });
    if (status == kChildCannotMount) continue;  // the terminal case with /proc stands
    EXPECT_EQ(status, 0);
  }
}

TEST(StalledOutputTest, AReaderThatMakesRoomGetsEveryByteInOrder) {
  for (const Stream& stream : kStreams) {
    SCOPED_TRACE(stream.name);
    const int status = in_child(stream, [](ChildChecks& check, Ends ends) {
      const std::string bytes = pattern(1 << 19);
      std::string got;
      std::thread reader([&] {
        char buffer[4000];
        while (got.size() < bytes.size()) {
          std::this_thread::sleep_for(1ms);  // slower than the writer
          const ssize_t n = read(ends.reader, buffer, sizeof buffer);
          if (n <= 0) break;
          got.append(buffer, static_cast<size_t>(n));
        }
      });
      {
        posix::InheritedOutput out(ends.writer);
        check.expect(out.write_all(bytes.data(), bytes.size()), "all written");
      }
      reader.join();
      check.expect(got == bytes, "the reader got every byte in order");
    });
    if (status == kChildCannotMount) continue;
    EXPECT_EQ(status, 0);
  }
}

// A terminal the file services opened by name (a log on a terminal nobody
// reads): the write gives up at the stop with the count it stored.
TEST(StalledOutputTest, TheFileServicesGiveUpAWriteToAFullDeviceAtAStop) {
  const int status = in_child(kStreams[2], [](ChildChecks& check, Ends ends) {
    char name[64];
    check.expect(ttyname_r(ends.writer, name, sizeof name) == 0, "the terminal has a name");
    posix::PosixFiles files;
    std::string dos_name = std::string("C:") + name;
    for (char& c : dos_name) c = c == '/' ? '\\' : c;
    const auto opened = files.open(dos_name, host::Access::write);
    check.expect(opened.ok(), "the terminal opened for writing");
    const std::string block = pattern(65535);
    std::thread stop = stop_later(200ms);
    const auto* data = reinterpret_cast<const uint8_t*>(block.data());
    host::Result<uint16_t> written;
    do {
      written = files.write(opened.value, data, 65535);
    } while (written.ok());
    stop.join();
    check.expect(written.stopped && !written.ok(), "the write gave up as stopped");
    check.expect(written.value < 65535, "with the count it stored");
    files.close(opened.value);
  });
  EXPECT_EQ(status, 0);
}

// A printer that takes nothing more (a FIFO whose reader reads nothing): each byte
// waits for it until the host asks to stop, and is then a failed write.
TEST(StalledOutputTest, APrinterThatTakesNothingMoreFailsAtAStop) {
  const int status = in_child(kStreams[0], [](ChildChecks& check, Ends) {
    char dir[] = "/tmp/pellix-printer-XXXXXX";
    check.expect(mkdtemp(dir) != nullptr, "a directory for the printer");
    const std::string fifo = std::string(dir) + "/lp";
    check.expect(mkfifo(fifo.c_str(), 0600) == 0, "the printer made");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    posix::PosixVideo video(-1, false);
    posix::PosixConsole console(video, -1, STDOUT_FILENO);
    console.set_printer_path(fifo);
    std::thread stop = stop_later(200ms);
    size_t printed = 0;
    while (printed < (64u << 20) && console.print('x')) ++printed;
    stop.join();
    check.expect(printed < (64u << 20), "a byte failed at the stop");
    ::close(reader);
    unlink(fifo.c_str());
    rmdir(dir);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace pellix::testing
