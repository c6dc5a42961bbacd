#include "textio/field_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "textio/byte_scan.h"
#include "textio/failure.h"
#include "textio/text_value.h"

namespace pellix {

namespace {

constexpr int kNul = 0;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kSpace = 32;
constexpr int kQuote = 34;
constexpr int kComma = 44;

constexpr std::size_t kPieceSize = 255;
// A text value holds at most 32,767 characters, and the gathered text must leave
// room for one terminator character besides.
constexpr std::size_t kLongestGathered = kMaxTextLength - 1;

// A field's value into its variable, which keeps its storage when it has room;
// no storage for it is 14.
void assign_text(std::string& variable, std::string_view value) {
  try {
    variable.assign(value);
  } catch (const std::bad_alloc&) {
    raise(code::out_of_string_space);
  }
}

// The raw characters of one field. They are collected in a piece of 255 characters
// that is joined onto the rest each time it fills, so a field of one piece costs no
// allocation at all, and a longer one one join per piece.
class GatheredText {
 public:
  void add(int c) {
    if (count_ == piece_end_) join_full_piece();
    piece_[count_++] = static_cast<char>(c);
  }

  // Everything gathered, as one text.
  std::string_view text() {
    if (rest_.empty()) return {piece_.data(), count_};
    join_piece();
    return rest_;
  }

  // Stores `value`, a part of text(), into `variable`. A long field's own storage
  // becomes the variable's, so the value is not copied again.
  void store(std::string_view value, std::string& variable) {
    if (value.empty()) {
      variable.clear();
      return;
    }
    if (rest_.empty()) {
      assign_text(variable, value);
      return;
    }
    const std::size_t start = static_cast<std::size_t>(value.data() - rest_.data());
    rest_.resize(start + value.size());
    rest_.erase(0, start);
    variable = std::move(rest_);
  }

 private:
  void join_piece() {
    try {
      rest_.append(piece_.data(), count_);
    } catch (const std::bad_alloc&) {
      raise(code::out_of_string_space);
    }
    count_ = 0;
  }

  // The piece is full, or the gathered text has reached its limit.
  void join_full_piece() {
    if (rest_.size() + count_ >= kLongestGathered) raise(code::illegal_function_call);
    join_piece();
    piece_end_ = std::min(kPieceSize, kLongestGathered - rest_.size());
  }

  std::array<char, kPieceSize> piece_;
  std::size_t count_ = 0;
  std::size_t piece_end_ = kPieceSize;
  std::string rest_;
};

// The value of an unquoted field: leading spaces and tabs passed over; then either
// the text between a double quote and the next one, or the rest less its trailing
// spaces.
std::string_view shape_unquoted(std::string_view gathered) {
  std::size_t first = 0;
  while (first < gathered.size() && (gathered[first] == ' ' || gathered[first] == '\t')) ++first;
  if (first == gathered.size()) return {};
  gathered.remove_prefix(first);
  if (gathered.front() == kQuote) {
    gathered.remove_prefix(1);
    return gathered.substr(0, gathered.find(static_cast<char>(kQuote)));
  }
  return gathered.substr(0, gathered.find_last_not_of(' ') + 1);
}

// The bytes that end a run of ordinary bytes in an unquoted field: each has its
// own meaning there, and the end-of-file mark is for next_character to judge.
constexpr std::array<bool, 256> kEndsRun = [] {
  std::array<bool, 256> ends{};
  for (const int c : {kNul, kLineFeed, kCarriageReturn, kComma, int{kEndOfFileMark}}) {
    ends[c] = true;
  }
  return ends;
}();

// The length of the run of ordinary bytes that `bytes` starts with.
std::size_t ordinary_run(std::string_view bytes) {
  // Eight bytes at a time, the first comma or byte up to the end-of-file mark of a
  // word: a superset of the bytes that end a run; from there, or for the last few
  // bytes, byte by byte.
  constexpr uint8_t kBelow = kEndOfFileMark + 1;
  static_assert(kNul < kBelow && kLineFeed < kBelow && kCarriageReturn < kBelow);
  std::size_t n = byte_scan::unflagged_words(bytes, [](uint64_t word) {
    return byte_scan::flag_below(word, kBelow) | byte_scan::flag_equal(word, kComma);
  });
  while (n < bytes.size() && !kEndsRun[static_cast<uint8_t>(bytes[n])]) ++n;
  return n;
}

// The usual field, read straight from the file's buffer: unquoted, of one piece
// at most, and whole in the bytes already read, up to its comma or its carriage
// return and line feed. Its gathered text is then the bytes between, as they
// stand, so the field is taken and shaped without gathering it byte by byte; with
// no piece to join, nothing can fail before the value is stored, as byte by byte.
// False, having taken nothing, for any other field, which is then read byte by byte.
bool read_field_in_buffer(FileTable& files, FileRecord& file, std::string& variable) {
  const std::string_view unread = files.unread(file);
  std::size_t first = 0;
  while (first < unread.size() && unread[first] == kSpace) ++first;
  if (first == unread.size() || unread[first] == kQuote) return false;
  const std::string_view candidates = unread.substr(first, kPieceSize + 1);
  const std::size_t end = first + ordinary_run(candidates);
  if (end - first == candidates.size()) return false;  // longer than a piece, or cut off
  std::size_t taken = end + 1;
  if (unread[end] == kCarriageReturn) {
    if (taken == unread.size()) return false;  // whether a line feed follows is not read yet
    if (unread[taken] == kLineFeed) ++taken;
  } else if (unread[end] != kComma) {
    return false;
  }
  files.take(file, taken);
  const std::string_view value = shape_unquoted(unread.substr(first, end - first));
  assign_text(variable, value);
  return true;
}

// Consumes the line feed of a carriage return and line feed pair; anything else stays
// to be read.
void take_line_feed(FileTable& files, FileRecord& file) {
  const int c = files.next_character(file);
  if (c != kLineFeed && c != FileTable::kEndOfData) files.put_back(file);
}

void read_quoted(FileTable& files, FileRecord& file, GatheredText& gathered) {
  for (;;) {
    const int c = files.next_character(file);
    if (c == kQuote) break;
    if (c == FileTable::kEndOfData) return;  // no closing quote: the field runs to the end
    if (c != kNul) gathered.add(c);
  }
  int c = files.next_character(file);
  while (c == kSpace) c = files.next_character(file);
  if (c == kComma || c == FileTable::kEndOfData) return;
  if (c == kCarriageReturn) {
    take_line_feed(files, file);
  } else {
    files.put_back(file);  // it starts the next field
  }
}

void read_unquoted(int c, FileTable& files, FileRecord& file, GatheredText& gathered) {
  // A line feed is no line end; a carriage return right after line feeds (a line
  // feed and carriage return pair in the wrong order) is no line end either.
  bool after_line_feed = false;
  for (;; c = files.next_character(file)) {
    switch (c) {
      case kComma:
      case FileTable::kEndOfData:
        return;
      case kCarriageReturn:
        if (!after_line_feed) {
          take_line_feed(files, file);
          return;
        }
        after_line_feed = false;
        break;
      case kLineFeed:
        after_line_feed = true;
        break;
      case kNul:
        after_line_feed = false;
        break;
      default:
        after_line_feed = false;
        gathered.add(c);
        break;
    }
  }
}

}  // namespace

void FieldReader::begin_reading(int number) {
  FileRecord* file = files_.find(number);
  if (file == nullptr) raise(code::bad_file_name_or_number);
  if (file->mode != FileMode::reading) raise(code::input_past_end);
  input_ = file;
}

void FieldReader::end_read_statement() {
  input_ = nullptr;
}

void FieldReader::read_text_field(std::string& variable) {
  // Outside a read statement there is no file to read from.
  if (input_ == nullptr) raise(code::bad_file_name_or_number);
  FileRecord& file = *input_;
  if (paths_ == Paths::fast && read_field_in_buffer(files_, file, variable)) return;

  int c = files_.next_character(file);
  while (c == kSpace) c = files_.next_character(file);
  if (c == FileTable::kEndOfData) raise(code::input_past_end);

  GatheredText gathered;
  if (c == kQuote) {
    read_quoted(files_, file, gathered);
    gathered.store(gathered.text(), variable);
  } else {
    read_unquoted(c, files_, file, gathered);
    gathered.store(shape_unquoted(gathered.text()), variable);
  }
}

}  // namespace pellix
