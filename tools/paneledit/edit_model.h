// paneledit's model of a panel being designed: its fields as values, the editing commands
// (type text, make an entry field, move, resize, delete, copy and paste, set a level), the
// level shown, undo and redo with no fixed depth, and saving through the panel writer.
// Pure: nothing here draws or reads keys.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panelfile/panel.h"

namespace vantrel {

// One field as the editor holds it: the record's members (data and xa left null), its data
// bytes and extension texts, and the sequence number it was stored with (0: new).
struct EditField {
  PanelField record{};
  std::string data;                   // element_size * occurrences bytes
  bool has_xa = false;                // the record had extension details
  std::uint16_t xa_presence = 0;      // which items are present
  std::vector<std::string> xa_items;  // xa::ITEM_COUNT texts (present ones only matter)
  std::uint16_t sequence = 0;
  // The loader marks every field NO_TERMINATOR in memory; a file that did not have the mark
  // gets none written back, so that the record's bytes stay as they were.
  bool stored_without_terminator_mark = false;
};

// A panel record over a model's fields, as the writer and the run time's drawing take it:
// valid while the model is not changed. Field i + 1 is the model's field i.
struct HeldPanel {
  std::unique_ptr<Panel> panel;
  std::vector<PanelField> records;
  std::vector<XaDetails> details;
  std::vector<std::uint16_t> sequence;  // sequence[i + 1]: field i's stored number
};

class EditModel {
 public:
  // A new, empty panel of the given screen size, to be saved as file_name.
  EditModel(int columns, int rows, const char* file_name);

  // Loads the panel file `name` as the loader finds it. The LOAD_* result in *result.
  static std::optional<EditModel> load(const char* name, int columns, int rows, int* result);

  const std::vector<EditField>& fields() const { return fields_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const std::string& file_name() const { return file_name_; }

  // The field shown at a cell (the last in table order wins), or -1.
  int field_at(int column, int row) const;
  // True when field `index` is on the level shown (or all are shown).
  bool visible(int index) const;
  // The level shown, or none when all are.
  std::optional<int> shown_level() const { return shown_level_; }
  void show_level(int level);
  void show_all();

  // Editing commands: each returns false, changing nothing, when it cannot be done (no such
  // field, a place outside the screen, a cell taken). Each change can be undone.
  // Typing: over a one-line text field replaces its character; on a blank cell right after
  // one extends it; on any other blank cell starts a new text field.
  bool type_character(int column, int row, char c);
  bool add_entry(int column, int row, int width);
  bool move(int index, int columns, int rows);
  // A field whose data matches its size (element size = width, occurrences = height) keeps
  // them matched: its data is cut or padded with blanks.
  bool resize(int index, int width, int height);
  bool remove(int index);
  bool copy(int index);
  bool paste(int column, int row);
  bool set_level(int index, int level);

  bool undo();
  bool redo();
  // Changes since the load or the last save.
  bool modified() const { return state_ != saved_state_; }

  // The fields as a panel record to be saved as file_name (empty: the model's name).
  HeldPanel held_panel(const std::string& file_name = {}) const;

  // Writes the panel to file_name (empty: the name it was loaded by) through the panel
  // writer: atomically, the earlier file kept as the backup; a panel saved to the name it
  // was loaded by replaces exactly the file it was read from. A REWRITE_* result.
  int save(const std::string& file_name = {});

 private:
  bool fits(int column, int row, int width, int height) const;
  bool cell_free(int column, int row, int except) const;
  EditField new_field(int column, int row, int width) const;
  void record_change(std::vector<EditField> before);

  int columns_;
  int rows_;
  std::string file_name_;
  std::string found_name_;  // the exact file loaded, and the name it was loaded by
  std::string loaded_name_;
  std::string title_;
  std::uint16_t header_word_0_ = 0, header_word_2_ = 0;
  std::vector<EditField> fields_;
  std::optional<int> shown_level_;
  std::optional<EditField> clipboard_;
  struct Snapshot {
    std::vector<EditField> fields;
    long state;
  };
  std::vector<Snapshot> undo_, redo_;
  // Goes back to the last state in `from`, keeping the present one in `to`.
  bool step(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
  long state_ = 0, next_state_ = 1, saved_state_ = 0;
};

}  // namespace vantrel
