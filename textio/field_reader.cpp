#include "textio/field_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <string_view>

#include "textio/failure.h"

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
constexpr std::size_t kLongestGathered = 32767 - 1;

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
      try {
        variable.assign(value);
      } catch (const std::bad_alloc&) {
        raise(code::out_of_string_space);
      }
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
  const std::size_t first = gathered.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  gathered.remove_prefix(first);
  if (gathered.front() == kQuote) {
    gathered.remove_prefix(1);
    return gathered.substr(0, gathered.find(static_cast<char>(kQuote)));
  }
  return gathered.substr(0, gathered.find_last_not_of(' ') + 1);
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
