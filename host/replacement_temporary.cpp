#include "host/replacement_temporary.h"

namespace pellix::host {

namespace {

bool all_of(std::string_view text, std::string_view letters) {
  return !text.empty() && text.find_first_not_of(letters) == text.npos;
}

// ".pellix-copy-" and six letters or digits: an earlier pellix-command's.
bool earlier_copy_temporary(std::string_view name) {
  constexpr std::string_view kPrefix = ".pellix-copy-";
  return name.size() == kPrefix.size() + kTemporarySuffix && name.starts_with(kPrefix) &&
         all_of(name.substr(kPrefix.size()), kSuffixLetters);
}

// "." NAME ".pellix-edit-" PID, and "-" N after a clash: an earlier pellix-edit's.
bool earlier_edit_temporary(std::string_view name) {
  constexpr std::string_view kInfix = ".pellix-edit-";
  const size_t at = name.rfind(kInfix);
  if (!name.starts_with('.') || at == name.npos || at < 2) return false;
  const std::string_view tail = name.substr(at + kInfix.size());
  const size_t dash = tail.find('-');
  constexpr std::string_view kDigits = "0123456789";
  return all_of(tail.substr(0, dash), kDigits) &&
         (dash == tail.npos || all_of(tail.substr(dash + 1), kDigits));
}

}  // namespace

bool is_replacement_temporary(std::string_view name) {
  if (name.starts_with(kTemporaryPrefix)) {
    return name.size() == kTemporaryPrefix.size() + kTemporarySuffix &&
           all_of(name.substr(kTemporaryPrefix.size()), kSuffixLetters);
  }
  // Those of earlier versions, which held no lock: a sweep removes them too, and an
  // earlier writer still at work then fails its rename and leaves its target whole.
  return earlier_copy_temporary(name) || earlier_edit_temporary(name);
}

}  // namespace pellix::host
