#pragma once
// Which code reads the fields and writes the echo. The fast paths take the usual
// case (a plain field whole in the read buffer, a line of plain items) in one step
// each and hand everything else to the general code; `general` makes the general
// code take every case, so that a test can compare the two byte for byte.
namespace pellix {

enum class Paths { fast, general };

}  // namespace pellix
