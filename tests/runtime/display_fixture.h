// Fields built in memory for the drawing tests: a PanelField with its own value text and
// XA items, on a root screen of the runtime fixture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "panelfile/panel.h"
#include "runtime/field_walk.h"
#include "runtime/save_areas.h"
#include "runtime_fixture.h"

namespace vantrel {

class TestField {
 public:
  TestField(int column, int row, int width, int height, const std::string& text = "",
            std::uint16_t flags = NO_TERMINATOR) {
    field.column = static_cast<std::uint8_t>(column);
    field.row = static_cast<std::uint8_t>(row);
    field.width = field.element_size = static_cast<std::uint8_t>(width);
    field.height = field.occurrences = static_cast<std::uint8_t>(height);
    field.fill = ' ';
    field.flags = flags;
    field.highlight_type = 1;
    set_text(text);
  }
  TestField(const TestField&) = delete;
  TestField& operator=(const TestField&) = delete;

  // The value text: the given text, padded with blanks to element size x occurrences.
  void set_text(const std::string& text) {
    data_ = text;
    data_.resize(std::size_t(field.element_size) * field.occurrences, ' ');
    data_.push_back('\0');
    field.data = data_.data();
  }
  void set_size(int element_size, int occurrences, const std::string& text) {
    field.element_size = static_cast<std::uint8_t>(element_size);
    field.occurrences = static_cast<std::uint8_t>(occurrences);
    set_text(text);
  }
  void set_item(int item, const std::string& text) {
    items_[item] = text;
    xa_.presence = static_cast<std::uint16_t>(xa_.presence | 1u << item);
    xa_.items[item] = items_[item].data();
    field.xa = &xa_;
    field.flags |= HAS_XA;
  }

  PanelField field{};

 private:
  std::string data_;
  std::string items_[xa::ITEM_COUNT];
  XaDetails xa_{};
};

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
    fields_.push_back(std::make_unique<TestField>(column, row, width, height, text, flags));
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
