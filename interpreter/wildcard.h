#pragma once
// Wildcards in the last component of a name, matched without regard to case
// (a to z): `*` stands for any run of characters, `?` for exactly one. A pattern
// that ends in ".*" also takes the name without it, so that "*.*" takes every
// file and "README.*" takes README, as on DOS.
#include <string_view>

namespace pellix::interpreter {

bool has_wildcards(std::string_view text);

bool matches_wildcard(std::string_view pattern, std::string_view name);

}  // namespace pellix::interpreter
