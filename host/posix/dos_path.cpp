#include "host/posix/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "host/ascii.h"
#include "host/files.h"
#include "host/posix/host_files.h"

namespace pellix::posix {

namespace {

constexpr uint16_t kFileNotFound = host::dos_error::file_not_found;
constexpr uint16_t kPathNotFound = host::dos_error::path_not_found;

using host::same_without_case;
using host::upper_cased;

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

std::string join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The component of `preferred` that follows `dir`, when `dir` is `preferred` or a
// directory above it: "tmp" for "/" and "/tmp/run", "run" for "/tmp".
std::optional<std::string_view> next_on_path(const std::string& dir, std::string_view preferred) {
  const std::string_view base = dir == "/" ? std::string_view() : std::string_view(dir);
  if (preferred.size() <= base.size() + 1 || preferred.substr(0, base.size()) != base ||
      preferred[base.size()] != '/') {
    return std::nullopt;
  }
  const std::string_view next = preferred.substr(base.size() + 1);
  return next.substr(0, next.find('/'));
}

// The entry of `dir` that `name` stands for: `name` itself when it exists; else,
// among the entries equal to it without regard to case, the one on the way to
// `preferred` (the working directory), else the first in byte order. The DOS
// current directory is upper-cased, so a full path built from it must find
// /home/ann and not a sibling /home/Ann that comes first; the way to the working
// directory is taken without listing the directory, which may be searchable only.
enum class Lookup { found, missing, unknown };
Lookup find_entry(const std::string& dir, std::string_view name, std::string_view preferred,
                  std::string& entry) {
  struct stat st {};
  if (lstat(join(dir, name).c_str(), &st) == 0) {
    entry = name;
    return Lookup::found;
  }
  // Any other failure (a directory that cannot be searched, a name too long) is
  // left for the host to report when the path is used.
  if (errno != ENOENT) return Lookup::unknown;
  if (const auto on_path = next_on_path(dir, preferred);
      on_path && same_without_case(*on_path, name)) {
    entry = *on_path;
    return Lookup::found;
  }
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return Lookup::missing;
  bool matched = false;
  while (const dirent* e = readdir(listing)) {
    const std::string_view candidate(e->d_name);
    if (!same_without_case(candidate, name)) continue;
    if (!matched || candidate < entry) entry = candidate;
    matched = true;
  }
  closedir(listing);
  return matched ? Lookup::found : Lookup::missing;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// How much of `rest` (what follows the drive) is the DOS current directory
// exactly as given, taken as a full path: 0 when it does not begin with it.
size_t current_directory_prefix(std::string_view rest, std::string_view dos_cwd) {
  if (dos_cwd.empty() || rest.size() < dos_cwd.size() + 1 || !is_separator(rest[0])) return 0;
  for (size_t i = 0; i < dos_cwd.size(); ++i) {
    const char a = rest[i + 1];
    const char b = dos_cwd[i];
    if (is_separator(a) && is_separator(b)) continue;
    if (a != b) return 0;
  }
  const size_t end = dos_cwd.size() + 1;
  if (end < rest.size() && !is_separator(rest[end])) return 0;
  return end;
}

std::string to_dos_directory(const std::string& host_cwd) {
  std::string dos;
  for (size_t i = host_cwd.empty() || host_cwd[0] != '/' ? 0 : 1; i < host_cwd.size(); ++i) {
    dos += host_cwd[i] == '/' ? '\\' : upper_cased(host_cwd[i]);
  }
  return dos;
}

// What follows the drive of `dos_path`, or empty when the drive is not C:.
std::optional<std::string_view> after_drive(std::string_view dos_path) {
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    if (upper_cased(dos_path[0]) != 'C') return std::nullopt;
    dos_path.remove_prefix(2);
  }
  return dos_path;
}

// `rest` matched component by component from the host directory `host`, a tie
// among case twins going to the way to `preferred`.
HostPath walk(std::string host, std::string_view rest, bool missing_last_ok,
              std::string_view preferred) {
  const auto parts = components(rest);
  // No host name holds a NUL byte, and the host would cut the path at one.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].find('\0') != std::string_view::npos) {
      return {i + 1 == parts.size() ? kFileNotFound : kPathNotFound, {}};
    }
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string entry;
    switch (find_entry(host, parts[i], preferred, entry)) {
      case Lookup::found:
        host = join(host, entry);
        if (!last && !is_directory(host)) return {kPathNotFound, {}};
        break;
      case Lookup::missing:
        if (!last) return {kPathNotFound, {}};
        if (!missing_last_ok) return {kFileNotFound, {}};
        host = join(host, parts[i]);
        break;
      case Lookup::unknown:
        // The rest goes to the host as spelled; its own error says why it fails.
        for (; i < parts.size(); ++i) host = join(host, parts[i]);
        return {0, host};
    }
  }
  return {0, host};
}

}  // namespace

HostPath resolve_dos_path(std::string_view dos_path, bool missing_last_ok) {
  const auto after = after_drive(dos_path);
  if (!after) return {kPathNotFound, {}};
  const std::string_view rest = *after;
  const auto cwd = working_directory();
  const std::string_view preferred = cwd ? std::string_view(*cwd) : std::string_view();
  if (!rest.empty() && is_separator(rest[0])) return walk("/", rest, missing_last_ok, preferred);
  if (!cwd) return {kPathNotFound, {}};
  return walk(*cwd, rest, missing_last_ok, preferred);
}

HostPath resolve_full_path(std::string_view full_path, bool missing_last_ok) {
  const auto after = after_drive(full_path);
  if (after) {
    if (const auto cwd = working_directory()) {
      const size_t prefix = current_directory_prefix(*after, to_dos_directory(*cwd));
      if (prefix != 0) return walk(*cwd, after->substr(prefix), missing_last_ok, *cwd);
    }
  }
  return resolve_dos_path(full_path, missing_last_ok);
}

std::optional<std::string> dos_current_directory() {
  const auto cwd = working_directory();
  if (!cwd) return std::nullopt;
  return to_dos_directory(*cwd);
}

}  // namespace pellix::posix
