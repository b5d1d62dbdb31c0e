// Fields built in memory for the drawing tests, on a root screen of the runtime fixture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "panelfile/panel.h"
#include "runtime/field_walk.h"
#include "runtime/save_areas.h"
#include "runtime_fixture.h"
#include "support/test_field.h"

namespace vantrel {

class DisplayTest : public RuntimeTest {
 protected:
  void TearDown() override {
    if (screen_ != nullptr) {
      release_save_areas(screen_);
      set_field_suppression(screen_, 0);
    }
    RuntimeTest::TearDown();
  }
  TestField& add(int column, int row, int width, int height, const std::string& text = "",
                 std::uint16_t flags = NO_TERMINATOR) {
    // Element size and occurrences as shown, blank filled.
    fields_.push_back(std::make_unique<TestField>(width, height, width, height, ' ', flags, text));
    fields_.back()->place(column, row);
    return *fields_.back();
  }
  // The null-ended list of the fields added so far.
  PanelField** list() {
    list_.clear();
    for (auto& f : fields_) list_.push_back(&f->field);
    list_.push_back(nullptr);
    return list_.data();
  }
  std::uint8_t attribute_at(int column, int row) const {
    return screen_->cells[2 * (row * (screen_->virtual_last_column + 1) + column) + 1];
  }
  std::uint8_t char_at(int column, int row) const {
    return screen_->cells[2 * (row * (screen_->virtual_last_column + 1) + column)];
  }

  std::vector<std::unique_ptr<TestField>> fields_;
  std::vector<PanelField*> list_;
};

}  // namespace vantrel
