/*
 * Throws the code as a Failure, so control never returns.
 */
#include "textio/failure.h"

namespace pellix {

void raise(ErrorCode code) { throw Failure{code}; }

}  // namespace pellix
