// The screen target is all in its header, so that the line writer calls it directly.
#include "textio/screen_target.h"
