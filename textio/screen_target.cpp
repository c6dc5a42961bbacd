#include "textio/screen_target.h"

namespace pellix {

// The column less one; the redirected column is an 8-bit count, so it is taken
// modulo 256 like the column it stands for.
int ScreenTarget::position() const { return (screen_.current_column() + 255) % 256; }

}  // namespace pellix
