#include "textio/full_path.h"

#include "host/ascii.h"
#include "textio/device_failure.h"
#include "textio/failure.h"

namespace pellix {

namespace {

using host::upper_cased;

bool separator(char ch) { return ch == '\\' || ch == '/'; }

// Builds both spellings of the path in step, one character of the name at a time.
class PathBuilder {
 public:
  void start(std::string prefix) {
    cap_ = prefix;
    own_ = std::move(prefix);
    begin_component();
  }

  void take(char typed) {
    const char ch = upper_cased(typed);
    if (invalid_name_character(static_cast<unsigned char>(ch))) raise(code::bad_file_name);
    if (separator(ch)) {
      if (drop_point_component()) return;
      append(typed, typed);
      begin_component();
    } else if (ch == '.') {
      take_point();
    } else {
      take_name_character(ch, typed);
    }
  }

  FullPath finish() {
    if (drop_point_component() && cap_.size() > root_ + 1) {
      cap_.pop_back();
      own_.pop_back();
    }
    // The last component is what follows the last separator: after a final "."
    // or "..", the component before it.
    for (size_t i = cap_.find_last_of("\\/") + 1; i < cap_.size(); ++i) {
      if (cap_[i] == '*' || cap_[i] == '?') raise(code::bad_file_name);
    }
    return FullPath{std::move(cap_), std::move(own_)};
  }

 private:
  void begin_component() {
    component_start_ = cap_.size();
    points_only_ = true;
    in_extension_ = false;
    name_length_ = 0;
    extension_length_ = 0;
  }

  size_t component_length() const { return cap_.size() - component_start_; }

  void append(char cap, char own) {
    cap_ += cap;
    own_ += own;
    if (cap_.size() > kMaxFullPath) raise(code::bad_file_name);
  }

  void take_point() {
    // "." and ".." are gathered as they are and dealt with at the component's end.
    if (points_only_ && component_length() < 2) {
      append('.', '.');
      return;
    }
    if (in_extension_ || points_only_) raise(code::bad_file_name);
    in_extension_ = true;
    append('.', '.');
  }

  void take_name_character(char cap, char own) {
    if (points_only_ && component_length() > 0) raise(code::bad_file_name);
    points_only_ = false;
    if (!in_extension_ && name_length_ == 8) {
      in_extension_ = true;
      append('.', '.');
    }
    if (in_extension_) {
      if (extension_length_ == 3) return;
      ++extension_length_;
    } else {
      ++name_length_;
    }
    append(cap, own);
  }

  // Ends a "." or ".." component: it goes, and so does the separator after it; a
  // ".." takes the component before it too. Gives whether it was one.
  bool drop_point_component() {
    if (!points_only_ || component_length() == 0) return false;
    const bool parent = component_length() == 2;
    cap_.resize(component_start_);
    own_.resize(component_start_);
    if (parent) {
      // The path ends with the separator after the component before.
      const size_t last = cap_.size() - 1;
      const size_t before = last == 0 ? std::string::npos : cap_.find_last_of("\\/", last - 1);
      if (before == std::string::npos || before < root_) raise(code::bad_file_name);
      cap_.resize(before + 1);
      own_.resize(before + 1);
    }
    begin_component();
    return true;
  }

  std::string cap_;
  std::string own_;
  static constexpr size_t root_ = 2;  // the root's separator, after "C:"
  size_t component_start_ = 0;
  bool points_only_ = true;
  bool in_extension_ = false;
  int name_length_ = 0;
  int extension_length_ = 0;
};

}  // namespace

bool invalid_name_character(unsigned char ch) {
  if (ch < 32) return true;
  switch (ch) {
    case '"': case '+': case ',': case ':': case ';': case '<':
    case '=': case '>': case '[': case ']': case '|':
      return true;
    default:
      return false;
  }
}

FullPath make_full_path(std::string_view name, host::Files& files) {
  char drive;
  if (name.size() >= 2 && name[1] == ':') {
    drive = upper_cased(name[0]);
    name.remove_prefix(2);
  } else {
    drive = static_cast<char>('A' + files.current_drive());
  }
  std::string prefix{drive, ':'};
  if (name.empty() || !separator(name.front())) {
    // Only a letter names a drive ('@' would ask the platform for the current one).
    if (drive < 'A' || drive > 'Z') raise(code::device_unavailable);
    const auto directory = files.current_directory(static_cast<uint8_t>(drive - 'A' + 1));
    if (directory.critical) raise(device_failure_code(files, *directory.critical));
    if (!directory.ok()) raise(code::device_unavailable);
    prefix += '\\';
    prefix += directory.value;
    if (prefix.back() != '\\') prefix += '\\';
  }
  if (prefix.size() > kMaxFullPath) raise(code::bad_file_name);
  PathBuilder path;
  path.start(std::move(prefix));
  for (const char ch : name) path.take(ch);
  return path.finish();
}

host::Result<std::string> write_refusal_of(std::string_view name, host::Files& files) {
  return files.write_refusal(make_full_path(name, files).spelled);
}

}  // namespace pellix
