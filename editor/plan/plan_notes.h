#pragma once
// What status and the timeline say about the plan of some days besides the picture:
// copies that find no source screen, days whose run ends at a refused command line,
// and commands whose effect cannot be foreseen.
#include <string>
#include <vector>

#include "editor/checks/finding.h"
#include "editor/plan/plan.h"

namespace pellix::editor {

// The notes about days `first` to `last`, one sentence each, without a full stop.
// A copy whose event `told` marks (by its index in plan.events) finds no source
// screen too, but is told of elsewhere.
void plan_notes(const Plan& plan, int first, int last, Findings& notes,
                const std::vector<bool>& told = {});

// "record 3".
std::string record_name(size_t number);
// "records 3, 8 and 12"; of more than five, "records 3, 8, 12, 15, 20 and 4 others".
std::string records_named(std::vector<size_t> records);

// The date text of a day number.
std::string date_of(int day);

}  // namespace pellix::editor
