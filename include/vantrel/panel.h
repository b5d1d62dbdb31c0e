/// @file
/// Panels: a screen form loaded from a panel file (or from a multiple file), its fields and
/// their values, and saving it back through the safe writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vantrel/bitmask.h"

namespace vantrel {
inline namespace v1 {

/// A field's flags, as stored in its record.
enum class FieldFlags : std::uint16_t {
  none = 0,
  zero_blank = 0x0001,       ///< a numeric zero is shown blank
  amount = 0x0002,           ///< an amount in the country's format
  integer = 0x0004,          ///< a whole number
  right_justify = 0x0008,    ///< the value is shown right-justified
  clear_on_typing = 0x0010,  ///< typing at the first position clears the field
  no_auto_exit = 0x0020,     ///< filling the last position does not leave the field
  show_value = 0x0040,       ///< the value text is shown
  upper_case = 0x0080,       ///< letters are entered in upper case
  short_form = 0x0100,       ///< loaded without the full-form members
  has_xa = 0x0200,           ///< the field has extension texts
  border = 0x0400,           ///< a border is drawn round the field
  no_terminator = 0x0800,    ///< the value has no terminating byte
  mask = 0x1000,             ///< an old-style entry mask
  required = 0x2000,         ///< the form is not complete while the field is blank
  entry = 0x4000,            ///< the user enters this field
  text_stored = 0x8000,      ///< the file holds the field's value text
};
template <>
struct is_bitmask<FieldFlags> : std::true_type {};

/// What an entry field accepts.
enum class EntryType : std::uint8_t {
  text = 0,        ///< free text
  set = 1,         ///< characters of the allowed set
  secret = 2,      ///< shown as '*'
  char_class = 3,  ///< characters of the class mask
  digits = 4,      ///< digits only
  choice = 5,      ///< one of the value list, by first letter
  unshift = 6,     ///< '<' as ',' and '>' as '.'
  wrap = 7,        ///< word-wrapping text
  cycle = 8,       ///< cycles through the value list
};

/// A field's place on the screen, in character cells (0-based).
struct Rect {
  int column = 0;  ///< left column
  int row = 0;     ///< top row
  int width = 0;   ///< columns
  int height = 0;  ///< rows
  /// Same place and size.
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// One field of a Panel: a read-only view, valid while the panel lives and is not moved
/// from. Values come as UTF-8 (converted from code page 437) or as the raw bytes.
class Field {
 public:
  /// The field's number in the panel, from 1.
  int number() const noexcept { return number_; }
  /// Position and size on the screen.
  Rect rect() const noexcept;
  /// The display level (0 to 127; 126 and above are window levels).
  int level() const noexcept;
  /// The field's flags.
  FieldFlags flags() const noexcept;
  /// True for a field the user enters.
  bool is_entry() const noexcept { return has_any(flags(), FieldFlags::entry); }
  /// What the field accepts when entered.
  EntryType entry_type() const noexcept;
  /// The check type: which check routine the run time applies (0 the standard one).
  int check_type() const noexcept;
  /// Bytes of one value.
  int element_size() const noexcept;
  /// The number of values (occurrences) the field holds.
  int occurrences() const noexcept;
  /// The fill character shown in empty positions, in code page 437.
  char fill_byte() const noexcept;

  /// Occurrence k's value as stored: code page 437, up to its first NUL.
  std::string_view bytes(int occurrence = 0) const;
  /// Occurrence k's value in UTF-8, without trailing blanks and fill characters (and
  /// leading blanks when right-justified); empty behind an entry picture when nothing is
  /// typed in its positions.
  std::string text(int occurrence = 0) const;
  /// The extension text `item` (0 help line, 1 allowed characters, 2 value list, 7 entry
  /// picture, 8 initial value ...) in UTF-8, when the field has it.
  std::optional<std::string> extension_text(int item) const;

 private:
  friend class Panel;
  Field(const void* record, int number) noexcept : record_(record), number_(number) {}
  const void* record_;
  int number_;
};

/// What a save did: where the panel went and what became of the earlier file.
struct SaveResult {
  std::filesystem::path file;    ///< the panel file written
  bool backup_kept = false;      ///< an earlier file existed and is now the backup
  std::filesystem::path backup;  ///< the backup's path (when backup_kept)
  /// One line for a user: "saved ORDERS.PNL; the earlier file is kept as ORDERS.PNB".
  std::string explain() const;
};

/// A panel in memory, owning its fields. Movable, not copyable; released when it goes.
/// Like the whole library, not thread-safe: use it from one thread at a time.
class Panel {
 public:
  /// Loads the panel file `name`, looked up as the system does: as written, with the
  /// extension ".pnl" added or replacing the last one, upper-cased, then without regard to
  /// case. Throws Error (cannot_open, read_failed, damaged, too_large, no_memory).
  [[nodiscard]] static Panel load(const std::filesystem::path& name);

  /// Takes the other's fields; the other is left empty (only to be destroyed or assigned).
  Panel(Panel&& other) noexcept;
  /// Releases this panel's fields and takes the other's.
  Panel& operator=(Panel&& other) noexcept;
  /// Releases the fields.
  ~Panel();

  /// The title (UTF-8).
  std::string title() const;
  /// The name the panel was loaded by.
  const std::string& name() const noexcept;
  /// The exact file it was read from; empty for a panel from a multiple file.
  const std::filesystem::path& file() const noexcept;

  /// The fields, in the panel's order (fields()[0] is field number 1).
  std::span<const Field> fields() const noexcept;
  /// Field `number` (from 1). Throws Error(no_such_field).
  const Field& field(int number) const;

  /// Sets occurrence k's value from UTF-8 text; the rest is filled with blanks. Throws
  /// Error: no_such_field, not_cp437, value_too_long (the value is then unchanged).
  void set_text(int number, std::string_view utf8, int occurrence = 0);
  /// As set_text, from code page 437 bytes.
  void set_bytes(int number, std::string_view cp437, int occurrence = 0);

  /// Writes the panel back to the file it came from (a panel from a multiple file to a
  /// panel file of its name), atomically, the earlier file kept as the backup. The file
  /// holds the fields in level and group order, so a later load may number them
  /// differently; this object keeps its numbering. Throws
  /// Error (bad_name, too_large, cannot_create, write_failed); the panel file and its
  /// backup are then as they were.
  [[nodiscard]] SaveResult save();

  struct Impl;                              ///< @private
  Impl& impl() noexcept { return *impl_; }  ///< @private

 private:
  explicit Panel(std::unique_ptr<Impl> impl) noexcept;
  std::unique_ptr<Impl> impl_;
};

}  // namespace v1
}  // namespace vantrel
