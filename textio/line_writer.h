#pragma once
// The line writer: output statements of items (text values and whole numbers),
// each followed by a separator, onto the screen or a selected file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/small_copy.h"
#include "textio/output_target.h"
#include "textio/print_zones.h"
#include "textio/screen_target.h"

namespace pellix {

enum class Separator { comma, semicolon, line_end };

class LineWriter {
 public:
  explicit LineWriter(ScreenTarget& screen) : screen_(screen), current_(&screen) {}

  // Makes `file` the target for the rest of the output statement. The file side
  // has made its checks before this is called.
  void select(OutputTarget& file) { current_ = &file; }

  void write(std::string_view text, Separator separator);
  void write(int16_t value, Separator separator);
  void write(int32_t value, Separator separator);
  // One statement of `items`, every byte of them 32 or above: each followed by a
  // comma but the last, which is followed by a line end. The same bytes by the
  // same rules as those writes, but where the statement goes to the screen and
  // its items stay on the row, formed as one text and handed over at once.
  // Forced inline into the record echo, as form_plain_line and its copies are:
  // bench/run_bench.sh counts the instructions a record takes.
  template <size_t N>
  [[gnu::always_inline]] void write_plain_line(const std::array<std::string_view, N>& items) {
    static_assert(N > 0);
    if (current_ == &screen_ && form_plain_line(items)) return;
    for (size_t i = 0; i + 1 < N; ++i) write_item(items[i], Separator::comma);
    write_item(items[N - 1], Separator::line_end);
  }

  // A failure ended the statement under way: later output goes to the screen.
  void abandon_statement() { current_ = &screen_; }

  bool writing_to_screen() const { return current_ == &screen_; }

 private:
  void write_item(std::string_view text, Separator separator);
  // The statement as one text, where every item stays on the row from where the
  // screen stands: a plain byte before the row's end moves the screen by exactly
  // one, so the position the rules ask for is where the text has come to. False,
  // having written nothing, where an item would go to the next line or wrap.
  template <size_t N>
  [[gnu::always_inline]] bool form_plain_line(const std::array<std::string_view, N>& items) {
    const int w = screen_.line_width();
    const int room = w < kNoLineLimit ? w : kNoLineLimit;
    int p = screen_.position();
    if (p == 0 && in_zones_of_their_own(items, w, room)) {
      // Each item but the last starts a print zone of its own, as the rules give
      // where every one of them is shorter than a zone: the spaces first, then
      // the items over them.
      constexpr size_t kLast = (N - 1) * kPrintZone;
#pragma GCC unroll 8
      for (size_t at = 0; at < kLast; at += kPrintZone) {
        std::memcpy(line_.data() + at, kZoneSpaces.data(), kPrintZone);
      }
#pragma GCC unroll 8
      for (size_t i = 0; i + 1 < N; ++i) {
        host::copy_small(line_.data() + i * kPrintZone, items[i].data(), items[i].size());
      }
      host::copy_small(line_.data() + kLast, items[N - 1].data(), items[N - 1].size());
      char* end = line_.data() + kLast + items[N - 1].size();
      end[0] = '\r';
      end[1] = '\n';
      screen_.write_line(std::string_view(line_.data(), static_cast<size_t>(end + 2 - line_.data())));
      return true;
    }
    char* at = line_.data();
    for (size_t i = 0; i < N; ++i) {
      const int n = static_cast<int>(items[i].size());
      if (n > room - p) return false;
      host::copy_small(at, items[i].data(), items[i].size());
      at += n;
      p += n;
      if (i + 1 == N) break;
      const int k = spaces_to_next_zone(w, p);
      if (k < 0) return false;
      std::memcpy(at, kZoneSpaces.data(), kPrintZone);  // all of them: the text has room
      at += k;
      p += k;
    }
    at[0] = '\r';
    at[1] = '\n';
    screen_.write_line(std::string_view(line_.data(), static_cast<size_t>(at + 2 - line_.data())));
    return true;
  }
  // From the start of a row, every item but the last shorter than a print zone,
  // and the zone after each of them on the row: each then starts a zone of its
  // own (spaces_to_next_zone gives the rest of its zone), and the last goes on
  // the row where it fits from the start of the zone after them.
  template <size_t N>
  static bool in_zones_of_their_own(const std::array<std::string_view, N>& items, int w, int room) {
    if (!fits(w, 0, static_cast<int>(N * kPrintZone))) return false;
    for (size_t i = 0; i + 1 < N; ++i) {
      if (items[i].size() >= static_cast<size_t>(kPrintZone)) return false;
    }
    return items[N - 1].size() <= static_cast<size_t>(room - static_cast<int>((N - 1) * kPrintZone));
  }
  template <class Target>
  void write_item_to(Target& t, std::string_view text, Separator separator);

  ScreenTarget& screen_;
  OutputTarget* current_;
  // A plain line as it is formed: a row never holds more, with its CR LF, and a
  // print zone's spaces are stored whole.
  std::array<char, kNoLineLimit + 2 + kPrintZone> line_;
};

}  // namespace pellix
