// bench_floor: the least work of the record loop, the yardstick pellix's own loop is
// measured against. For a schedule of plain records (no quotes, tabs or ^Z) it does
// what a run with the log switch OFF does when nothing is due: it reads the schedule
// file in large blocks, splits each CR LF line at its three commas, writes the record
// echo with the bytes pellix sends to redirected output (the four fields in 14-column
// print zones on an 80-column line, each echo ended by CR LF), and compares the copy
// date and then the delete date with today's date text, reading the clock for each
// comparison as the run must. It writes no title lines. The number of due dates goes
// to standard error, so that no comparison can be left out.
//
//   bench_floor [SCHEDULE]      (default post.dat; the echo goes to standard output)
//
// Exit status 0, or 1 with a message when the schedule cannot be read, a line is
// longer than the read block, or the echo cannot be written.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;
constexpr std::size_t kWriteBlock = 256 * 1024;
// One line's echo at most: its text, then for each field up to 14 zone spaces or a
// line end before it and the echo's own line end.
constexpr std::size_t kLongestEcho = kReadBlock + 4 * 16 + 2;
constexpr int kWidth = 80;
constexpr int kZone = 14;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_floor: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

// Standard output through one large buffer, written with write(2) once it holds a
// block; an echo always finds room behind the filled part.
class Output {
 public:
  char* free_space() { return buffer_ + used_; }
  void commit(char* end) {
    used_ = static_cast<std::size_t>(end - buffer_);
    if (used_ >= kWriteBlock) flush();
  }
  void flush() {
    const char* from = buffer_;
    while (used_ > 0) {
      const ssize_t n = ::write(STDOUT_FILENO, from, used_);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("writing the echo");
      }
      from += n;
      used_ -= static_cast<std::size_t>(n);
    }
  }

 private:
  char buffer_[kWriteBlock + kLongestEcho];
  std::size_t used_ = 0;
};

// Today's date text, MM-DD-YYYY. The clock is read on every call; the local date is
// converted again only when the second has changed.
class Today {
 public:
  std::string_view text() {
    const std::time_t now = std::time(nullptr);
    if (now != second_) convert(now);
    return {text_, sizeof text_};
  }

 private:
  void convert(std::time_t now) {
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) fail("reading the local date");
    second_ = now;
    put2(text_, local.tm_mon + 1);
    text_[2] = '-';
    put2(text_ + 3, local.tm_mday);
    text_[5] = '-';
    const int year = local.tm_year + 1900;
    put2(text_ + 6, year / 100);
    put2(text_ + 8, year % 100);
  }
  static void put2(char* at, int v) {
    at[0] = static_cast<char>('0' + v / 10);
    at[1] = static_cast<char>('0' + v % 10);
  }

  std::time_t second_ = -1;
  char text_[10] = {};
};

// The echo of fields that do not all sit in their own zone (a field of 14 or more
// characters, or a long fourth one): each item and comma follows the line writer's
// fit test on the 80-column line, which may begin new lines.
char* general_echo(char* out, const std::string_view (&fields)[4]) {
  int p = 0;
  auto line_end = [&] {
    *out++ = '\r';
    *out++ = '\n';
    p = 0;
  };
  for (int i = 0; i < 4; ++i) {
    const auto n = static_cast<int>(fields[i].size());
    if (n > kWidth - p && p > 0) line_end();
    std::memcpy(out, fields[i].data(), fields[i].size());
    out += n;
    p += n;
    if (i == 3) break;
    const int k = kZone - p % kZone;
    if (k + kZone > kWidth - p) {
      if (p > 0) line_end();
    } else {
      std::memset(out, ' ', static_cast<std::size_t>(k));
      out += k;
      p += k;
    }
  }
  line_end();
  return out;
}

// One record's echo. Fields 1 to 3 shorter than a zone and a fourth that fits the
// rest of the line (every record of a usual schedule) take the plain path: each of
// the first three padded to its zone's 14 columns.
char* echo(char* out, const std::string_view (&fields)[4]) {
  if (fields[0].size() < kZone && fields[1].size() < kZone && fields[2].size() < kZone &&
      fields[3].size() <= static_cast<std::size_t>(kWidth - 3 * kZone)) {
    std::memset(out, ' ', 3 * kZone);  // one fixed-size fill, then the fields over it
    for (int i = 0; i < 3; ++i) {
      std::memcpy(out, fields[i].data(), fields[i].size());
      out += kZone;
    }
    std::memcpy(out, fields[3].data(), fields[3].size());
    out += fields[3].size();
    *out++ = '\r';
    *out++ = '\n';
    return out;
  }
  return general_echo(out, fields);
}

// Splits one line (without its line end) at its first three commas; missing
// fields are empty.
void split(const char* line, const char* end, std::string_view (&fields)[4]) {
  for (int i = 0; i < 3; ++i) {
    const auto* comma = static_cast<const char*>(std::memchr(line, ',', end - line));
    const char* stop = comma != nullptr ? comma : end;
    fields[i] = {line, static_cast<std::size_t>(stop - line)};
    line = comma != nullptr ? comma + 1 : end;
  }
  fields[3] = {line, static_cast<std::size_t>(end - line)};
}

Output output;
char input[kReadBlock];

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "post.dat";
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path);
  Today today;
  unsigned long long due = 0;
  std::size_t kept = 0;  // bytes of an unfinished line at the front of the block
  bool at_end = false;
  while (!at_end) {
    const ssize_t n = ::read(fd, input + kept, kReadBlock - kept);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(path);
    }
    at_end = n == 0;
    const char* line = input;
    const char* const filled = input + kept + n;
    for (;;) {
      const auto* lf = static_cast<const char*>(std::memchr(line, '\n', filled - line));
      const char* end = lf;
      if (lf == nullptr) {
        // The last line of a file that does not end in a line end is a record too.
        if (!at_end || line == filled) break;
        end = filled;
      }
      const char* text_end = end > line && end[-1] == '\r' && lf != nullptr ? end - 1 : end;
      std::string_view fields[4];
      split(line, text_end, fields);
      output.commit(echo(output.free_space(), fields));
      if (fields[0] == today.text()) ++due;
      if (fields[1] == today.text()) ++due;
      if (lf == nullptr) {
        line = filled;
        break;
      }
      line = lf + 1;
    }
    kept = static_cast<std::size_t>(filled - line);
    if (kept == kReadBlock) {
      std::fprintf(stderr, "bench_floor: %s: a line is longer than %zu bytes\n", path,
                   kReadBlock);
      return 1;
    }
    std::memmove(input, line, kept);
  }
  ::close(fd);
  output.flush();
  std::fprintf(stderr, "%llu due dates\n", due);
  return 0;
}
