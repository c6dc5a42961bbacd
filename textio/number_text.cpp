#include "textio/number_text.h"

namespace pellix {

NumberText number_text(int32_t value) {
  NumberText t;
  // The magnitude in 64 bits, so that the most negative value prints in full.
  int64_t magnitude = value;
  t.bytes[t.size++] = magnitude < 0 ? '-' : ' ';
  if (magnitude < 0) magnitude = -magnitude;
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) t.bytes[t.size++] = digits[--n];
  t.bytes[t.size++] = ' ';
  return t;
}

}  // namespace pellix
