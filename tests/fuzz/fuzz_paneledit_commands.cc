// Random editing commands on a panel made from nothing, saved and loaded back along the way:
// every saved panel loads, its panel text reads back to the same bytes, and undoing every
// command since the last load saves the very bytes that were loaded.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "panelfile/panel_loader.h"
#include "panelfile/panel_text_reader.h"
#include "panelfile/panel_text_writer.h"
#include "panelfile/panel_writer.h"
#include "tools/paneledit/edit_model.h"

namespace {

using namespace vantrel;

// Saves the model and checks what was written. The file's bytes.
std::string save_and_check(EditModel& model, const std::string& name) {
  const int saved = model.save(name);
  if (saved < 0) return {};
  const std::string bytes = fuzzing::read_all(name);
  static Panel panel;
  panel.field_count = PANEL_MAX_FIELDS;
  std::snprintf(panel.file_name, sizeof panel.file_name, "%s", name.c_str());
  if (panel_load(panel, FULL_FORM, nullptr) != LOAD_OK) std::abort();
  panel_free(panel, nullptr);

  TextBuffer text, back;
  if (panel_text_write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), text) !=
      PANEL_TEXT_WRITTEN)
    std::abort();
  PanelTextError error;
  if (panel_text_read(reinterpret_cast<const char*>(text.data), text.size, "", back, error) !=
          PANEL_TEXT_OK ||
      back.size != bytes.size() ||
      bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(back.data), back.size) != 0)
    std::abort();
  text_buffer_release(text);
  text_buffer_release(back);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzzing::fuzz_directory() + "/EDIT.PNL";
  std::remove(name.c_str());
  std::optional<EditModel> model{EditModel(80, 25, name.c_str())};
  std::string loaded_bytes;  // the file as last loaded; empty before any load
  std::size_t i = 0;
  const auto next = [&]() -> int { return i < size ? data[i++] : 0; };
  while (i < size) {
    const int op = next() % 12;
    const int a = next(), b = next(), c = next();
    const int index = model->fields().empty() ? 0 : a % static_cast<int>(model->fields().size());
    switch (op) {
      case 0:
        model->type_character(a % 82, b % 26, static_cast<char>(c));
        break;
      case 1:
        model->add_entry(a % 82, b % 26, c % 40);
        break;
      case 2:
        model->move(index, b % 9 - 4, c % 5 - 2);
        break;
      case 3:
        model->resize(index, b % 30, c % 5);
        break;
      case 4:
        model->remove(index);
        break;
      case 5:
        model->copy(index);
        break;
      case 6:
        model->paste(b % 82, c % 26);
        break;
      case 7:
        model->set_level(index, b % 130);
        break;
      case 8:
        (b & 1) != 0 ? model->show_level(c % 130) : model->show_all();
        break;
      case 9:
        model->undo();
        break;
      case 10:
        model->redo();
        break;
      default: {
        const std::string bytes = save_and_check(*model, name);
        if (bytes.empty()) break;
        int result = -1;
        model = EditModel::load(name.c_str(), 80, 25, &result);
        if (result != LOAD_OK) std::abort();
        loaded_bytes = bytes;
      }
    }
  }
  save_and_check(*model, name);
  if (!loaded_bytes.empty()) {
    while (model->undo()) {
    }
    if (save_and_check(*model, name) != loaded_bytes) std::abort();
  }
  return 0;
}
