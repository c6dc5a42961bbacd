#pragma once
// EXPECT_FAILS_WITH(statement, code): the statement raises a failure with that code.
// It takes a message with << like any other expectation.
#include <gtest/gtest.h>

#include "textio/failure.h"

namespace pellix::testing {

// The code the call raised, or -1 when it raised nothing.
template <class F>
int failure_code(F&& call) {
  try {
    call();
  } catch (const Failure& f) {
    return f.code;
  }
  return -1;
}

}  // namespace pellix::testing

#define EXPECT_FAILS_WITH(statement, expected)                                          \
  EXPECT_EQ(::pellix::testing::failure_code([&] { statement; }), static_cast<int>(expected)) \
      << #statement " (-1: raised nothing) "
