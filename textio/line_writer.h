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
  // no item is longer than a row, formed as rows of text and each row handed
  // over at once. Forced inline into the record echo, as form_plain_line and its
  // copies are: bench/run_bench.sh counts the instructions a record takes.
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
  // The statement as rows of text, each ended by CR LF where the rules end a
  // line: a plain byte before the row's end moves the screen by exactly one, and
  // a line end brings it to the start of the next row, so the position the rules
  // ask for is where the text of the row has come to. False, having written
  // nothing, where an item is longer than the row it would go to, and wraps.
  template <size_t N>
  [[gnu::always_inline]] bool form_plain_line(const std::array<std::string_view, N>& items) {
    static_assert(N <= kLongestPlainLine);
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
    // Where each row ends, after its CR LF: one line end at most before each
    // item or after its comma, and the statement's own after the last.
    std::array<char*, N + 1> row_ends;
    size_t rows = 0;
    char* at = line_.data();
    const auto end_row = [&] {
      at[0] = '\r';
      at[1] = '\n';
      at += 2;
      row_ends[rows++] = at;
      p = 0;
    };
    for (size_t i = 0; i < N; ++i) {
      const int n = static_cast<int>(items[i].size());
      if (n > room - p) {
        if (p == 0 || n > room) return false;
        end_row();
      }
      host::copy_small(at, items[i].data(), items[i].size());
      at += n;
      p += n;
      if (i + 1 == N) break;
      const int k = spaces_to_next_zone(w, p);
      if (k >= 0) {
        std::memcpy(at, kZoneSpaces.data(), kPrintZone);  // all of them: the row has room
        at += k;
        p += k;
      } else {
        end_row();  // p > 0: the item reached past the last zone that fits
      }
    }
    end_row();
    const char* from = line_.data();
    for (size_t r = 0; r < rows; ++r) {
      screen_.write_line(std::string_view(from, static_cast<size_t>(row_ends[r] - from)));
      from = row_ends[r];
    }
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
  // The items of a plain line at most.
  static constexpr size_t kLongestPlainLine = 4;
  // A plain line as it is formed: each item no longer than a row, a line end
  // before it and a print zone's spaces (stored whole) or a line end after it.
  std::array<char, kLongestPlainLine * (kNoLineLimit + 2 + kPrintZone + 2)> line_;
};

}  // namespace pellix
