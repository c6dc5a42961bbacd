// The full path of arbitrary names, against a machine whose drives and current
// directories the input sets up.
//
// Input: a set-up line, then the name (every byte after the first line feed). The
// set-up line holds fields separated by ';': "L=DIR\SUB" adds drive L with that
// current directory, made into names the platform could report (capitals, 8 + 3,
// valid characters); the first field's first byte chooses the current drive. C:
// always exists.
//
// A result is at most 129 characters; it starts with the drive (the name's own
// first character capitalised, or the current drive) and a colon, then a
// separator; after the drive nothing is lower-case a to z or an invalid name
// character, no component is "." or ".." or begins with a point, each component is
// a name of at most 8 characters with at most a 3-character extension, and the last
// one holds no wildcard. Making the full path of a result again gives it unchanged.
// A failure is 64, or 68 exactly when the name needs the current directory of a
// drive that does not exist.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/sim/sim_files.h"
#include "textio/failure.h"
#include "textio/full_path.h"

using namespace pellix;
using fuzz::check;

namespace {

bool separator(char ch) {
  return ch == '\\' || ch == '/';
}
bool letter(char ch) {
  return ch >= 'A' && ch <= 'Z';
}
char capital(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
}

std::vector<std::string_view> split(std::string_view text, std::string_view by) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t end = text.find_first_of(by);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

// A directory name as the platform keeps one: capitals, no invalid or wildcard
// character, a name of 1 to 8 characters and an extension of at most 3. Empty when
// nothing of `part` makes one.
std::string directory_name(std::string_view part) {
  std::string name;
  std::string extension;
  bool in_extension = false;
  for (const char typed : part) {
    const char ch = capital(typed);
    if (ch == '.') {
      if (!name.empty()) in_extension = true;
      continue;
    }
    const bool bad = invalid_name_character(static_cast<unsigned char>(ch)) || ch == '*' ||
                     ch == '?' || separator(ch);
    std::string& field = in_extension ? extension : name;
    if (field.size() < (in_extension ? 3u : 8u)) field += bad ? '_' : ch;
  }
  if (name.empty()) return {};
  return extension.empty() ? name : name + '.' + extension;
}

struct Machine {
  sim::SimFiles files;
  std::set<char> drives{'C'};
};

void set_up(Machine& m, std::string_view line) {
  const std::vector<std::string_view> fields = split(line, ";");
  for (const std::string_view field : fields) {
    if (field.size() < 2 || field[1] != '=' || !letter(capital(field[0]))) continue;
    const char drive = capital(field[0]);
    std::string directory;
    for (const std::string_view part : split(field.substr(2), "\\/")) {
      const std::string name = directory_name(part);
      if (name.empty()) continue;
      if (!directory.empty()) directory += '\\';
      directory += name;
    }
    m.files.add_drive(drive);
    m.drives.insert(drive);
    if (!directory.empty()) {
      m.files.add_directory(std::string{drive, ':', '\\'} + directory);
      m.files.set_current_directory(drive, directory);
    }
  }
  if (!fields.front().empty() && m.drives.count(capital(fields.front()[0]))) {
    m.files.set_current_drive(capital(fields.front()[0]));
  }
}

void check_result(const FullPath& path, std::string_view name, char current_drive) {
  const std::string& p = path.capitalised;
  check(p.size() <= kMaxFullPath, "a full path is at most 129 characters");
  check(p.size() >= 3 && p[1] == ':' && separator(p[2]), "a full path starts X:\\");
  const bool drive_given = name.size() >= 2 && name[1] == ':';
  check(p[0] == (drive_given ? capital(name[0]) : current_drive), "the drive is the right one");
  for (const char ch : std::string_view(p).substr(2)) {
    check(!(ch >= 'a' && ch <= 'z'), "a full path is capitalised");
    check(!invalid_name_character(static_cast<unsigned char>(ch)),
          "a full path holds no invalid name character");
  }
  const std::vector<std::string_view> components = split(std::string_view(p).substr(3), "\\/");
  for (const std::string_view c : components) {
    check(c.empty() || c.front() != '.', "no component is . or .. or begins with a point");
    const size_t point = c.find('.');
    check(c.substr(0, point).size() <= 8, "a name part is at most 8 characters");
    if (point != std::string_view::npos) {
      const std::string_view extension = c.substr(point + 1);
      check(extension.find('.') == std::string_view::npos, "a component has one point");
      check(extension.size() <= 3, "an extension is at most 3 characters");
    }
  }
  check(components.back().find_first_of("*?") == std::string_view::npos,
        "the last component holds no wildcard");
  std::string capitalised_spelling = path.spelled;
  for (char& ch : capitalised_spelling) ch = capital(ch);
  check(capitalised_spelling == p, "the spelled path is the same path in the caller's letters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t line_end = input.find('\n');
  if (line_end == std::string_view::npos) return 0;
  const std::string_view name = input.substr(line_end + 1);

  Machine m;
  set_up(m, input.substr(0, line_end));
  const char current_drive = static_cast<char>('A' + m.files.current_drive());

  const bool drive_given = name.size() >= 2 && name[1] == ':';
  const char drive = drive_given ? capital(name[0]) : current_drive;
  const std::string_view rest = drive_given ? name.substr(2) : name;
  const bool needs_directory = rest.empty() || !separator(rest.front());
  try {
    const FullPath path = make_full_path(name, m.files);
    check(!(needs_directory && letter(drive) && !m.drives.count(drive)),
          "a drive that does not exist has no current directory (68)");
    check_result(path, name, current_drive);
    const FullPath again = make_full_path(path.capitalised, m.files);
    check(again.capitalised == path.capitalised, "a full path is its own full path");
  } catch (const Failure& failure) {
    check(failure.code == code::bad_file_name || failure.code == code::device_unavailable,
          "the full path fails only with 64 or 68");
    if (failure.code == code::device_unavailable) {
      check(needs_directory, "68 only when the current directory is needed");
      check(!letter(drive) || !m.drives.count(drive), "68 only for a drive that does not exist");
    } else if (needs_directory && letter(drive)) {
      check(m.drives.count(drive), "a drive that does not exist fails with 68, not 64");
    }
  }
  return 0;
}
