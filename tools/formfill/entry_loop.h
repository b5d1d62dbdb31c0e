// formfill's entry loop: field entry on one ENTRY field after another, the key that ended
// each run deciding where to go next, until the form is finished or cancelled.
#pragma once

#include <cstdint>
#include <vector>

#include "panelfile/panel.h"
#include "runtime/screen_record.h"

namespace formfill {

// What the key that ended an entry run asks for.
enum class Step {
  NEXT,            // the next field; on the last one, stay there
  NEXT_OR_FINISH,  // the next field; on the last one, finish the form
  PREVIOUS,        // the previous field; on the first one, stay there
  FIRST,
  LAST,
  CLICKED,  // the ENTRY field under the mouse
  AGAIN,    // enter the same field again, the cursor where it was
  FINISH,
  CANCEL,
};

Step step_for_key(std::uint16_t key_code);

// The position in a form of `count` fields after a step from `position` (NEXT_OR_FINISH
// on the last field gives -1: finish). CLICKED, AGAIN, FINISH and CANCEL keep the position.
int position_after(Step step, int position, int count);

enum class FormResult { FINISHED, CANCELLED };

// Runs the form over the fields with the given numbers (ENTRY fields of the screen's
// visible level, in table order). The screen shows the panel already.
FormResult run_entry_loop(vantrel::Screen* screen, vantrel::Panel& panel,
                          const std::vector<int>& numbers);

}  // namespace formfill
