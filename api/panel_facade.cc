// The owning Panel over the core's panel record, loader and writer.
#include <cerrno>
#include <cstring>
#include <utility>

#include "api/panel_internals.h"
#include "vantrel/text.h"

namespace vantrel {
inline namespace v1 {

namespace {

// A Field keeps its record as an untyped pointer; the cast holds because index_fields builds each
// Field from a PanelField pointer.
const PanelField& record(const void* p) {
  return *static_cast<const PanelField*>(p);
}

bool blank_or_fill(char c, char fill) {
  return c == ' ' || c == fill;
}

// The backup name the safe writer gives: the last character 'B' ('b' when it was lower
// case), or ".PNB" / ".pnb" added to a name without an extension.
std::filesystem::path backup_of(const std::filesystem::path& file) {
  // The name is worked out here and not reported by panel_rewrite, so this must follow the
  // writer's own rule. "menu.pnl" gives "menu.pnb" and "MENU" gives "MENU.PNB"; "menu2" gives
  // "menu2.PNB", as a digit is not lower case. A leading dot does not count as an extension.
  std::string name = file.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    const bool lower = !name.empty() && name.back() >= 'a' && name.back() <= 'z';
    name += lower ? ".pnb" : ".PNB";
  } else {
    char& last = name.back();
    last = (last >= 'a' && last <= 'z') ? 'b' : 'B';
  }
  return file.parent_path() / name;
}

}  // namespace

Rect Field::rect() const noexcept {
  const PanelField& f = record(record_);
  return {f.column, f.row, f.width, f.height};
}
int Field::level() const noexcept {
  return record(record_).level;
}
FieldFlags Field::flags() const noexcept {
  return static_cast<FieldFlags>(record(record_).flags);
}
EntryType Field::entry_type() const noexcept {
  return static_cast<EntryType>(record(record_).entry_type);
}
int Field::check_type() const noexcept {
  return record(record_).check_type;
}
int Field::element_size() const noexcept {
  return record(record_).element_size;
}
int Field::occurrences() const noexcept {
  return record(record_).occurrences;
}
char Field::fill_byte() const noexcept {
  return static_cast<char>(record(record_).fill);
}

// Occurrences lie end to end in slots of element_size bytes: with a size of 10, occurrence 2
// starts at byte 20. A full slot need not end in a null, hence strnlen. The view points into the
// record, so later changes to the field show through it; an occurrence out of range gives an empty
// view.
std::string_view Field::bytes(int occurrence) const {
  const PanelField& f = record(record_);
  if (f.data == nullptr || occurrence < 0 || occurrence >= f.occurrences) return {};
  const char* slot = f.data + static_cast<std::size_t>(occurrence) * f.element_size;
  return {slot, strnlen(slot, f.element_size)};
}

// Works on a view of the slot and leaves the record as it is. With fill '_', "12__ " gives "12";
// behind the picture "(^^) ^^", a value of "(  )   " gives an empty string.
std::string Field::text(int occurrence) const {
  const PanelField& f = record(record_);
  std::string_view value = bytes(occurrence);
  const char fill = fill_byte();
  // Behind an entry picture (not a numeric layout), a value whose typed positions are all
  // blank is empty: the picture's literals alone are no value.
  const char* picture = f.xa != nullptr ? f.xa->items[XA_PICTURE] : nullptr;
  if (picture != nullptr && !(f.flags & (AMOUNT | INTEGER | RIGHT_JUSTIFY))) {
    bool typed = false;
    // Only '^' positions count as typed; one that holds neither a blank nor the fill is enough to
    // keep the value, literals included.
    for (std::size_t p = 0; p < value.size() && picture[p] != '\0' && !typed; ++p)
      typed = picture[p] == '^' && !blank_or_fill(value[p], fill);
    if (!typed) return {};
  }
  while (!value.empty() && blank_or_fill(value.back(), fill)) value.remove_suffix(1);
  // A right-justified value has its padding in front: "   42" gives "42".
  if (f.flags & RIGHT_JUSTIFY)
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return cp437_to_utf8(value);
}

// Gives no value when the field has no extension, the item number is out of range or the item is
// not set.
std::optional<std::string> Field::extension_text(int item) const {
  const PanelField& f = record(record_);
  if (f.xa == nullptr || item < 0 || item >= xa::ITEM_COUNT || f.xa->items[item] == nullptr)
    return std::nullopt;
  return cp437_to_utf8(f.xa->items[item]);
}

std::string SaveResult::explain() const {
  std::string text = "saved " + file.string();
  if (backup_kept) text += "; the earlier file is kept as " + backup.string();
  return text;
}

// panel_free works through the state, so it must run before the state is closed.
Panel::Impl::~Impl() {
  if (loaded) panel_free(state, record, &sequence);
  panel_file_close(state);
}

// Field numbers start at 1 and end at the first null slot, so field n sits at index n - 1 of the
// vector. The list is rebuilt from scratch and must be made after the load has filled the record.
void Panel::Impl::index_fields() {
  fields.clear();
  for (int i = 1; i <= record.field_count && record.fields[i] != nullptr; ++i)
    fields.push_back(Field(record.fields[i], i));
}

Panel Panel::Impl::make(std::unique_ptr<Impl> impl) {
  impl->index_fields();
  return Panel(std::move(impl));
}

// Only a failed open passes errno on; a result without a case of its own is reported as damage.
void throw_load_error(int result, const std::string& file, int saved_errno) {
  switch (result) {
    case LOAD_CANNOT_OPEN:
      throw Error(errc::cannot_open, file, saved_errno);
    case LOAD_READ_FAILED:  // a short read sets no errno
      throw Error(errc::read_failed, file);
    case LOAD_TOO_LARGE:
      throw Error(errc::too_large, file);
    case LOAD_LIBRARY_FAILED:
      throw Error(errc::read_failed, file);
    case LOAD_NO_MEMORY:
      throw Error(errc::no_memory, file);
    default:
      throw Error(errc::damaged, file);
  }
}

Panel::Panel(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}
Panel::Panel(Panel&& other) noexcept = default;
Panel& Panel::operator=(Panel&& other) noexcept = default;
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
Panel::~Panel() = default;

Panel Panel::load(const std::filesystem::path& name) {
  auto impl = std::make_unique<Impl>();
  const std::string text = name.string();
  // A name as long as the buffer is refused too, since the copy below includes the terminator.
  if (text.empty() || text.size() >= sizeof impl->record.file_name)
    throw Error(errc::bad_name, text);
  std::memcpy(impl->record.file_name, text.c_str(), text.size() + 1);
  impl->record.field_count = PANEL_MAX_FIELDS;
  errno = 0;
  const int result = panel_load(impl->state, impl->record, FULL_FORM, &impl->sequence);
  if (result != LOAD_OK) throw_load_error(result, text, errno);
  impl->loaded = true;
  impl->name = text;
  // name keeps what the caller asked for, while file takes the name found by the load.
  impl->file = impl->record.found_name;
  return Impl::make(std::move(impl));
}

std::string Panel::title() const {
  return cp437_to_utf8(impl_->record.title);
}
const std::string& Panel::name() const noexcept {
  return impl_->name;
}
const std::filesystem::path& Panel::file() const noexcept {
  return impl_->file;
}
std::span<const Field> Panel::fields() const noexcept {
  return impl_->fields;
}

const Field& Panel::field(int number) const {
  if (number < 1 || number > static_cast<int>(impl_->fields.size()))
    throw Error(errc::no_such_field, impl_->name + " field " + std::to_string(number));
  return impl_->fields[static_cast<std::size_t>(number) - 1];
}

// The text is converted as a whole before anything is stored, so one character outside the code
// page leaves the field unchanged. Window texts differ: shown_cp437 puts '?' in its place.
void Panel::set_text(int number, std::string_view utf8, int occurrence) {
  std::optional<std::string> bytes = utf8_to_cp437(utf8);
  if (!bytes) throw Error(errc::not_cp437, impl_->name + " field " + std::to_string(number));
  set_bytes(number, *bytes, occurrence);
}

// Every check comes before the first write, so a refused value changes nothing. field() rejects a
// bad number, which keeps the later index into record.fields in range. A null byte is refused
// because bytes() would end the value there.
void Panel::set_bytes(int number, std::string_view cp437, int occurrence) {
  const Field& f = field(number);
  const std::string where = impl_->name + " field " + std::to_string(number);
  if (occurrence < 0 || occurrence >= f.occurrences()) throw Error(errc::no_such_field, where);
  const std::size_t size = static_cast<std::size_t>(f.element_size());
  if (cp437.size() > size || cp437.find('\0') != std::string_view::npos)
    throw Error(errc::value_too_long, where);
  PanelField& out = *impl_->record.fields[number];
  if (out.data == nullptr) throw Error(errc::value_too_long, where);
  char* slot = out.data + static_cast<std::size_t>(occurrence) * size;
  // Blanks the whole slot first so that nothing of a longer old value remains: "AB" over "HELLO"
  // leaves "AB   ".
  std::memset(slot, ' ', size);
  std::memcpy(slot, cp437.data(), cp437.size());
  // Marks the field's text as something to be saved with the panel.
  out.flags |= TEXT_STORED;
}

SaveResult Panel::save() {
  Impl& impl = *impl_;
  char path[PANEL_FILE_NAME_SIZE];
  // Finds the path for the messages and the result; a name that gives none fails before any
  // writing starts.
  if (panel_write_path(impl.record.file_name, path, sizeof path) != 0)
    throw Error(errc::bad_name, impl.name);
  errno = 0;
  const int result = panel_rewrite(impl.state, impl.record, ORDER_STORED, &impl.sequence);
  // Copied at once, as building the error's strings could change errno. It is passed on only for
  // the create and write failures.
  const int saved_errno = errno;
  switch (result) {
    case REWRITE_NEW_FILE:
    case REWRITE_BACKUP_KEPT:
      break;
    case REWRITE_TOO_LARGE:
      throw Error(errc::too_large, path);
    case REWRITE_BAD_NAME:
      throw Error(errc::bad_name, path);
    case REWRITE_NO_MEMORY:
      throw Error(errc::no_memory, path);
    case REWRITE_CANNOT_CREATE:
      throw Error(errc::cannot_create, path, saved_errno);
    default:
      throw Error(errc::write_failed, path, saved_errno);
  }
  SaveResult saved;
  saved.file = path;
  saved.backup_kept = result == REWRITE_BACKUP_KEPT;
  if (saved.backup_kept) saved.backup = backup_of(saved.file);
  // Reached only after a successful save, so a failed one leaves the earlier path in place.
  impl.file = saved.file;
  return saved;
}

}  // namespace v1
}  // namespace vantrel
