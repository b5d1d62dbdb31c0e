// A panel field built in memory for a test, with its own value text and XA items.
#pragma once

#include <cstdint>
#include <string>

#include "panelfile/panel.h"
#include "runtime/field_view.h"

namespace vantrel {

class TestField {
 public:
  // A field shown width x height, of element_size x occurrences bytes, all fill characters
  // unless text is given (then padded with fill characters).
  TestField(int width, int height, int element_size, int occurrences, char fill = '_',
            std::uint16_t flags = NO_TERMINATOR, const std::string& text = "") {
    field.width = static_cast<std::uint8_t>(width);
    field.height = static_cast<std::uint8_t>(height);
    field.element_size = static_cast<std::uint8_t>(element_size);
    field.occurrences = static_cast<std::uint8_t>(occurrences);
    field.fill = static_cast<std::uint8_t>(fill);
    field.flags = flags;
    field.highlight_type = 1;
    set_text(text);
  }
  TestField(const TestField&) = delete;
  TestField& operator=(const TestField&) = delete;

  // Puts the field at column, row of its screen.
  void place(int column, int row) {
    field.column = static_cast<std::uint8_t>(column);
    field.row = static_cast<std::uint8_t>(row);
  }

  // The value text: the given text, padded with the fill character to element size x
  // occurrences.
  void set_text(const std::string& text) {
    data_ = text;
    data_.resize(std::size_t(field.element_size) * field.occurrences,
                 static_cast<char>(field.fill));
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
  std::string item(int k) const { return items_[k].c_str(); }
  // Occurrence i, all element_size bytes.
  std::string occurrence(int i) const {
    return data_.substr(std::size_t(i) * field.element_size, field.element_size);
  }
  FieldView view(const Screen* screen) const {
    FieldView v;
    make_field_view(screen, v, field);
    return v;
  }

  PanelField field{};

 private:
  std::string data_;
  std::string items_[xa::ITEM_COUNT];
  XaDetails xa_{};
};

}  // namespace vantrel
