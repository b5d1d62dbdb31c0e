/*
 * Holds a panel as plain values and turns every editing command into a checked change of one field
 * vector. A command tests its arguments first, copies the whole vector, makes its change and hands
 * the old copy to record_change, which files it for undo. Loading copies what the panel loader
 * allocated into strings and vectors, so that nothing in the model points into loader memory.
 * Saving goes the other way: held_panel builds a Panel whose pointers lead into the model's own
 * strings, and the panel writer takes that. Numbered states tie undo, redo and saving together, so
 * the model can tell whether it matches the last save.
 */
#include "tools/paneledit/edit_model.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "panelfile/record_format.h"

namespace vantrel {

namespace {

// Levels run from 0 to 127, the range that the 0x7F mask in visible can give.
constexpr int LEVELS = 128;
constexpr int MAX_SIZE = 255;  // a field record holds its sizes in one byte each

// A one-line text field whose data is its width: the kind typing makes and extends.
bool is_typed_text(const PanelField& f) {
  return (f.flags & ENTRY) == 0 && f.height == 1 && f.occurrences == 1 && f.element_size == f.width;
}

bool data_matches_size(const PanelField& f) {
  return f.element_size == f.width && f.occurrences == f.height;
}

// Cuts a name that is too long to size - 1 bytes and terminates it either way; size must be at
// least 1, or size - 1 wraps round.
void copy_name(char* destination, std::size_t size, const std::string& name) {
  const std::size_t n = name.size() < size - 1 ? name.size() : size - 1;
  std::memcpy(destination, name.data(), n);
  destination[n] = '\0';
}

// The flags of each field record as the file holds them, in file order, found by walking its
// records: header, title, then each field record with its data and extension records. Empty
// when the file cannot be read or does not walk through.
std::vector<std::uint16_t> stored_field_flags(const char* path, int count) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  std::vector<std::uint16_t> flags;
  // Starts past the header and title records, one record each.
  std::size_t at = 2 * RECORD_SIZE;
  for (int i = 0; i < count; ++i) {
    if (at + RECORD_SIZE > file.size()) return {};
    const std::uint8_t* record = file.data() + at;
    // Words are stored low byte first, so bytes 34 12 read as 0x1234 on any machine.
    const auto word = [record](std::size_t offset) {
      return static_cast<std::uint16_t>(record[offset] | record[offset + 1] << 8);
    };
    const std::uint16_t f = word(field::FLAGS);
    flags.push_back(f);
    at += RECORD_SIZE;
    const bool sized = word(field::SIZE_VALID) != 0;
    const std::size_t size =
        sized ? std::size_t{record[field::ELEMENT_SIZE]} * record[field::OCCURRENCES]
              : std::size_t{record[field::WIDTH]} * record[field::HEIGHT];
    // Stored data fills whole records: a size one byte over a record advances by two records, and
    // size 0 by none. This may carry the position past the end, which the check before the next
    // record read catches.
    if ((f & TEXT_STORED) != 0) at += (size + RECORD_SIZE - 1) / RECORD_SIZE * RECORD_SIZE;
    if ((f & HAS_XA) != 0) {
      for (;;) {
        if (at + RECORD_SIZE > file.size()) return {};
        const std::uint8_t tag = file[at + xa::TAG];
        // One step passes the extension record and the continuation records it counts: a count of
        // 2 skips three records. The tag is read beforehand because the position moves here.
        at += RECORD_SIZE * (1 + std::size_t{file[at + xa::CONTINUATIONS]});
        if (tag != xa::TAG_MORE) break;
      }
    }
  }
  return flags;
}

}  // namespace

// The title is filled to its full size with zero bytes because held_panel copies PANEL_TITLE_SIZE
// bytes from it, whatever it holds.
EditModel::EditModel(int columns, int rows, const char* file_name)
    : columns_(columns), rows_(rows), file_name_(file_name), title_(PANEL_TITLE_SIZE, '\0') {}

std::optional<EditModel> EditModel::load(const char* name, int columns, int rows, int* result) {
  auto panel = std::make_unique<Panel>();
  // The name must leave room for its terminator, since strcpy below does no check of its own.
  if (std::strlen(name) >= sizeof panel->file_name) {
    *result = LOAD_CANNOT_OPEN;
    return std::nullopt;
  }
  std::strcpy(panel->file_name, name);
  panel->field_count = PANEL_MAX_FIELDS;
  std::uint16_t* sequence = nullptr;
  *result = panel_load(*panel, FULL_FORM, &sequence);
  if (*result != LOAD_OK) return std::nullopt;

  EditModel model(columns, rows, name);
  model.found_name_ = panel->found_name;
  model.loaded_name_ = panel->loaded_name;
  model.title_.assign(panel->title, PANEL_TITLE_SIZE);
  model.header_word_0_ = panel->header_word_0;
  model.header_word_2_ = panel->header_word_2;
  // The panel's field table counts from 1 and the model's vector from 0; a null entry ends the
  // list early.
  for (int i = 1; i <= panel->field_count && panel->fields[i] != nullptr; ++i) {
    const PanelField& f = *panel->fields[i];
    EditField field;
    field.record = f;
    // These pointers lead to memory that panel_free gives up below, so the bytes and texts are
    // copied instead and held_panel sets fresh pointers.
    field.record.data = nullptr;
    field.record.xa = nullptr;
    field.data.assign(f.data != nullptr ? f.data : "", f.data != nullptr ? field_data_size(f) : 0);
    field.xa_items.resize(xa::ITEM_COUNT);
    if (f.xa != nullptr) {
      field.has_xa = true;
      field.xa_presence = f.xa->presence;
      for (int k = 0; k < xa::ITEM_COUNT; ++k) {
        if (f.xa->items[k] != nullptr) {
          // An item that has a text gets its presence bit even if the record lacked it, because
          // held_panel goes by the bits alone.
          field.xa_presence |= static_cast<std::uint16_t>(1u << k);
          field.xa_items[k] = f.xa->items[k];
        }
      }
    }
    field.sequence = sequence != nullptr ? sequence[i] : 0;
    model.fields_.push_back(std::move(field));
  }
  // The file is read a second time because the loaded flags no longer show which fields had the
  // mark. The result has either one entry per field or none, so the loop below stays in range;
  // with none, every field keeps its mark on saving.
  const std::vector<std::uint16_t> stored =
      stored_field_flags(panel->found_name, static_cast<int>(model.fields_.size()));
  for (std::size_t i = 0; i < stored.size(); ++i)
    model.fields_[i].stored_without_terminator_mark = (stored[i] & NO_TERMINATOR) == 0;
  panel_free(*panel, &sequence);
  return model;
}

// Bit 7 of the level byte is ignored: a field with level 0x85 shows on level 5.
bool EditModel::visible(int index) const {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return false;
  return !shown_level_ || (fields_[index].record.level & 0x7F) == *shown_level_;
}

// Searches backwards so that the later of two overlapping fields is found first. Hidden fields are
// passed over, so a cell covered only by a field of another level counts as blank.
int EditModel::field_at(int column, int row) const {
  for (int i = static_cast<int>(fields_.size()) - 1; i >= 0; --i) {
    const PanelField& f = fields_[i].record;
    if (visible(i) && column >= f.column && column < f.column + f.width && row >= f.row &&
        row < f.row + f.height)
      return i;
  }
  return -1;
}

void EditModel::show_level(int level) {
  if (level >= 0 && level < LEVELS) shown_level_ = level;
}

void EditModel::show_all() {
  shown_level_.reset();
}

// Sums are taken as int before anything is narrowed to a byte. On 80 columns, width 10 fits at
// column 70 (70 + 10 = 80) but not at 71.
bool EditModel::fits(int column, int row, int width, int height) const {
  return column >= 0 && row >= 0 && width >= 1 && height >= 1 && width <= MAX_SIZE &&
         height <= MAX_SIZE && column + width <= columns_ && row + height <= rows_;
}

bool EditModel::cell_free(int column, int row, int except) const {
  const int at = field_at(column, row);
  return at < 0 || at == except;
}

// The caller must have checked the place with fits, since the casts would cut larger values. The
// field takes the level shown, or 0 when all are, so that it is visible at once.
EditField EditModel::new_field(int column, int row, int width) const {
  EditField field;
  PanelField& f = field.record;
  f.column = static_cast<std::uint8_t>(column);
  f.row = static_cast<std::uint8_t>(row);
  f.width = f.element_size = static_cast<std::uint8_t>(width);
  f.height = f.occurrences = 1;
  f.fill = ' ';
  f.level = static_cast<std::uint8_t>(shown_level_.value_or(0));
  f.highlight_type = 1;
  f.flags = NO_TERMINATOR;  // as the loader holds every field
  field.data.assign(static_cast<std::size_t>(width), ' ');
  field.xa_items.resize(xa::ITEM_COUNT);
  return field;
}

// Called after the change, with the fields as they were before it; state_ still holds the old
// number when the snapshot is made. Numbers are not reused: after a save at state 3, typing gives
// 4, undo returns to 3 (unmodified), and typing again gives 5, so a different edit cannot pass for
// the saved one. A new change also ends the redo line.
void EditModel::record_change(std::vector<EditField> before) {
  undo_.push_back(Snapshot{std::move(before), state_});
  redo_.clear();
  state_ = next_state_++;
}

// Typing A at column 10 and B at column 11 of a blank row first makes a field of width 1, then
// widens it to 2 with data AB. A left neighbour already at the greatest size is not extended; a
// new field starts instead.
bool EditModel::type_character(int column, int row, char c) {
  if (!fits(column, row, 1, 1)) return false;
  std::vector<EditField> before = fields_;
  const int at = field_at(column, row);
  if (at >= 0) {
    EditField& field = fields_[at];
    if (!is_typed_text(field.record)) return false;
    field.data[static_cast<std::size_t>(column - field.record.column)] = c;
  } else {
    const int left = column > 0 ? field_at(column - 1, row) : -1;
    if (left >= 0 && is_typed_text(fields_[left].record) && fields_[left].record.width < MAX_SIZE &&
        fields_[left].record.column + fields_[left].record.width == column) {
      EditField& field = fields_[left];
      // Width, element size and data grow together; otherwise is_typed_text would fail for the
      // next character or the data would be shorter than its size says.
      ++field.record.width;
      ++field.record.element_size;
      field.data += c;
    } else {
      EditField field = new_field(column, row, 1);
      // A field record is followed by data records only when this flag is set, so typed text needs
      // it to reach the file.
      field.record.flags |= TEXT_STORED;
      field.data[0] = c;
      fields_.push_back(std::move(field));
    }
  }
  record_change(std::move(before));
  return true;
}

bool EditModel::add_entry(int column, int row, int width) {
  if (!fits(column, row, width, 1)) return false;
  // Every cell is tested before the copy is made, so a refused entry leaves neither a field nor an
  // undo step.
  for (int c = column; c < column + width; ++c)
    if (!cell_free(c, row, -1)) return false;
  std::vector<EditField> before = fields_;
  EditField field = new_field(column, row, width);
  field.record.flags |= ENTRY;
  fields_.push_back(std::move(field));
  record_change(std::move(before));
  return true;
}

// Takes distances, not a new position: column 3 moved by -5 gives -2 and is refused. A move by
// nothing succeeds without an undo step. Other fields are not looked at, so fields may come to
// overlap.
bool EditModel::move(int index, int columns, int rows) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return false;
  PanelField& f = fields_[index].record;
  if (!fits(f.column + columns, f.row + rows, f.width, f.height)) return false;
  if (columns == 0 && rows == 0) return true;
  std::vector<EditField> before = fields_;
  f.column = static_cast<std::uint8_t>(f.column + columns);
  f.row = static_cast<std::uint8_t>(f.row + rows);
  record_change(std::move(before));
  return true;
}

bool EditModel::resize(int index, int width, int height) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return false;
  EditField& field = fields_[index];
  PanelField& f = field.record;
  if (!fits(f.column, f.row, width, height)) return false;
  if (width == f.width && height == f.height) return true;
  std::vector<EditField> before = fields_;
  // The data is one run of rows, each element_size bytes long, so a new width means rebuilding it:
  // abcdef as 3 by 2 becomes abde at 2 by 2, and abc plus a blank at 4 by 1. The old sizes are
  // needed until the loop ends, so they are set after it. Data of another shape is left alone and
  // only the shown size changes.
  if (data_matches_size(f)) {
    std::string data;
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        const bool kept = r < f.occurrences && c < f.element_size;
        data += kept ? field.data[static_cast<std::size_t>(r) * f.element_size + c] : ' ';
      }
    }
    field.data = std::move(data);
    f.element_size = static_cast<std::uint8_t>(width);
    f.occurrences = static_cast<std::uint8_t>(height);
  }
  f.width = static_cast<std::uint8_t>(width);
  f.height = static_cast<std::uint8_t>(height);
  record_change(std::move(before));
  return true;
}

bool EditModel::remove(int index) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return false;
  std::vector<EditField> before = fields_;
  // Later fields move down by one, so an index kept from before may now name another field.
  fields_.erase(fields_.begin() + index);
  record_change(std::move(before));
  return true;
}

bool EditModel::copy(int index) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return false;
  // The clipboard is a copy of its own: it outlives changes to the field or its removal, and undo
  // does not touch it.
  clipboard_ = fields_[index];
  return true;
}

// Only the screen limits are checked, not whether cells are taken; the pasted field goes last in
// the table and so is the one found where it overlaps.
bool EditModel::paste(int column, int row) {
  if (!clipboard_) return false;
  if (!fits(column, row, clipboard_->record.width, clipboard_->record.height)) return false;
  std::vector<EditField> before = fields_;
  EditField field = *clipboard_;
  field.record.column = static_cast<std::uint8_t>(column);
  field.record.row = static_cast<std::uint8_t>(row);
  field.sequence = 0;  // a new field
  // With all levels shown, the field keeps the level it was copied with.
  if (shown_level_) field.record.level = static_cast<std::uint8_t>(*shown_level_);
  fields_.push_back(std::move(field));
  record_change(std::move(before));
  return true;
}

bool EditModel::set_level(int index, int level) {
  if (index < 0 || index >= static_cast<int>(fields_.size()) || level < 0 || level >= LEVELS)
    return false;
  PanelField& f = fields_[index].record;
  if (f.level == level) return true;
  std::vector<EditField> before = fields_;
  f.level = static_cast<std::uint8_t>(level);
  record_change(std::move(before));
  return true;
}

// The state number travels with its fields, so stepping back to the saved state makes the model
// unmodified again. The level shown is not part of a snapshot.
bool EditModel::step(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
  if (from.empty()) return false;
  to.push_back(Snapshot{std::move(fields_), state_});
  fields_ = std::move(from.back().fields);
  state_ = from.back().state;
  from.pop_back();
  return true;
}

bool EditModel::undo() {
  return step(undo_, redo_);
}

bool EditModel::redo() {
  return step(redo_, undo_);
}

HeldPanel EditModel::held_panel(const std::string& file_name) const {
  HeldPanel held;
  held.panel = std::make_unique<Panel>();
  Panel& panel = *held.panel;
  panel.header_word_0 = header_word_0_;
  panel.header_word_2 = header_word_2_;
  std::memcpy(panel.title, title_.data(), PANEL_TITLE_SIZE);
  copy_name(panel.file_name, sizeof panel.file_name, file_name.empty() ? file_name_ : file_name);
  copy_name(panel.found_name, sizeof panel.found_name, found_name_);
  copy_name(panel.loaded_name, sizeof panel.loaded_name, loaded_name_);
  // Fields beyond the table's limit are left out here; save refuses such a model beforehand, so it
  // does not write a shortened panel.
  const std::size_t n = fields_.size() < PANEL_MAX_FIELDS ? fields_.size() : PANEL_MAX_FIELDS;
  panel.field_count = static_cast<std::int16_t>(n);
  // All vectors get their final size before any address is taken, because growing one later would
  // move its elements and leave the pointers in the panel dangling.
  held.records.resize(n);
  held.details.resize(n);
  held.sequence.resize(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const EditField& field = fields_[i];
    PanelField& record = held.records[i];
    record = field.record;
    // Points into the model's own string, which is why the result is valid only until the model
    // changes.
    record.data = const_cast<char*>(field.data.c_str());
    if (field.has_xa) {
      held.details[i].presence = field.xa_presence;
      for (int k = 0; k < xa::ITEM_COUNT; ++k) {
        if ((field.xa_presence >> k) & 1)
          held.details[i].items[k] = const_cast<char*>(field.xa_items[k].c_str());
      }
      record.xa = &held.details[i];
    }
    panel.fields[i + 1] = &record;
    held.sequence[i + 1] = field.sequence;
  }
  return held;
}

int EditModel::save(const std::string& file_name) {
  const std::string name = file_name.empty() ? file_name_ : file_name;
  if (name.size() >= PANEL_FILE_NAME_SIZE) return REWRITE_BAD_NAME;
  if (fields_.size() > PANEL_MAX_FIELDS) return REWRITE_TOO_LARGE;
  HeldPanel held = held_panel(name);
  // The records as they go to the file: without the in-memory mark the file did not have.
  for (std::size_t i = 0; i < held.records.size(); ++i)
    if (fields_[i].stored_without_terminator_mark) held.records[i].flags &= ~NO_TERMINATOR;
  std::uint16_t* sequence = held.sequence.data();
  const int result = panel_rewrite(*held.panel, ORDER_AS_HELD, &sequence);
  // After a failure both the name and the saved state stay as they were, so the changes still
  // count as unsaved.
  if (result >= 0) {
    saved_state_ = state_;
    file_name_ = name;
  }
  return result;
}

}  // namespace vantrel
