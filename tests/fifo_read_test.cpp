// Reading a FIFO through the POSIX file services, where a stop request must end a
// wait that could otherwise last for good: the opening never waits for a writer,
// a read waits for one and then for its bytes, a SIGTERM ends that wait as a
// stop (once: the next read waits again), and a writer's end is the end of the
// data. Each case runs in a forked child, with an alarm in case a wait is not
// ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/posix/posix_files.h"
#include "host/posix/stop_request.h"
#include "tests/support/forked_child.h"
#include "tests/support/working_directory_test.h"

namespace pellix::testing {
namespace {

using namespace std::chrono_literals;

class FifoReadTest : public WorkingDirectoryTest {
 protected:
  void SetUp() override {
    WorkingDirectoryTest::SetUp();
    fifo_ = dir_ + "/POST.DAT";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0644), 0);
  }

  // Runs `body` in a child that takes SIGTERM as a stop request and is ended by
  // SIGALRM after 10 s should a wait never end.
  int in_child(const std::function<int(ChildChecks&)>& body) {
    return run_in_child([] { return 0; },
                        [&] {
                          alarm(10);
                          posix::forget_stop_requests();
                          posix::catch_stop_request(SIGTERM);
                          ChildChecks check;
                          return body(check) == 0 ? check.status() : 1;
                        });
  }

  std::string fifo_;
};

// Another thread of the child: `act` after `delay`, with the stop signals held so
// that they reach the thread that waits.
std::thread later(std::chrono::milliseconds delay, std::function<void()> act) {
  return std::thread([delay, act = std::move(act)] {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::this_thread::sleep_for(delay);
    act();
  });
}

void stop_request() { kill(getpid(), SIGTERM); }

TEST_F(FifoReadTest, NoWriterYetAStopEndsTheWaitAndALaterWriterIsRead) {
  EXPECT_EQ(in_child([&](ChildChecks& check) {
              posix::PosixFiles files;
              const auto opened = files.open(fifo_, host::Access::read);
              check.expect(opened.ok(), "the opening did not wait for a writer");
              uint8_t buffer[16];
              std::thread stop = later(200ms, stop_request);
              const auto given_up = files.read(opened.value, buffer, sizeof buffer);
              stop.join();
              check.expect(given_up.stopped && !given_up.ok(), "SIGTERM ended the wait as a stop");

              // Not the end of the data: the next read waits for the writer that comes.
              std::thread writer = later(200ms, [&] {
                const int fd = ::open(fifo_.c_str(), O_WRONLY);
                (void)!::write(fd, "abc", 3);
                ::close(fd);
              });
              const auto got = files.read(opened.value, buffer, sizeof buffer);
              writer.join();
              check.expect(got.ok() && got.value == 3, "the writer's bytes after the stop");
              const auto end = files.read(opened.value, buffer, sizeof buffer);
              check.expect(end.ok() && end.value == 0, "its end is the end of the data");
              files.close(opened.value);
              return 0;
            }),
            0);
}

TEST_F(FifoReadTest, ASilentWriterIsLeftOnAStop) {
  EXPECT_EQ(in_child([&](ChildChecks& check) {
              posix::PosixFiles files;
              const auto opened = files.open(fifo_, host::Access::read);
              const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
              check.expect(opened.ok() && writer >= 0, "both ends open");
              uint8_t buffer[16];
              std::thread stop = later(200ms, stop_request);
              check.expect(files.read(opened.value, buffer, sizeof buffer).stopped,
                           "SIGTERM ended the wait for the silent writer");
              stop.join();
              ::close(writer);
              files.close(opened.value);
              return 0;
            }),
            0);
}

// A request that came before the wait began ends it at once: it cannot slip in
// between the look and the wait.
TEST_F(FifoReadTest, ARequestBeforeTheReadEndsItAtOnce) {
  EXPECT_EQ(in_child([&](ChildChecks& check) {
              posix::PosixFiles files;
              const auto opened = files.open(fifo_, host::Access::read);
              ::raise(SIGTERM);
              uint8_t buffer[16];
              check.expect(files.read(opened.value, buffer, sizeof buffer).stopped,
                           "the read gave up at once");
              files.close(opened.value);
              return 0;
            }),
            0);
}

// A writer already there when the FIFO is opened, which ends without writing:
// the data end there, as for a read that had waited in the opening.
TEST_F(FifoReadTest, AWriterThatEndsWithoutWritingIsTheEnd) {
  EXPECT_EQ(in_child([&](ChildChecks& check) {
              const int writer = ::open(fifo_.c_str(), O_RDWR);  // holds the FIFO open
              posix::PosixFiles files;
              const auto opened = files.open(fifo_, host::Access::read);
              ::close(writer);
              uint8_t buffer[16];
              const auto got = files.read(opened.value, buffer, sizeof buffer);
              check.expect(got.ok() && got.value == 0, "the end of the data");
              files.close(opened.value);
              return 0;
            }),
            0);
}

}  // namespace
}  // namespace pellix::testing
