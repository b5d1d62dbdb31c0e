// MultipleFile: a multiple file and its index, open in a panel file state of its own.
#include <cerrno>
#include <cstring>
#include <utility>

#include "api/panel_internals.h"
#include "vantrel/multiple_file.h"

namespace vantrel {
inline namespace v1 {

// Closes the library state with its owner. This also happens when open throws, since the Impl
// already exists by then.
struct MultipleFile::Impl {
  PanelFileState state;
  std::string file;
  ~Impl() { library_close(state); }
};

namespace {

// Keeps the first 8 characters and raises ASCII letters only: "mainmenu2" becomes "MAINMENU", so
// longer names that share those 8 give the same key.
std::string index_key(std::string_view name) {
  std::string key(name.substr(0, 8));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// Drops the trailing blanks of an index name, so "MENU    " becomes "MENU" and can be compared
// with a key.
std::string unpadded(const char* name) {
  std::string text(name);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

MultipleFile::MultipleFile(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}
MultipleFile::MultipleFile(MultipleFile&& other) noexcept = default;
MultipleFile& MultipleFile::operator=(MultipleFile&& other) noexcept = default;
MultipleFile::~MultipleFile() = default;

MultipleFile MultipleFile::open(const std::filesystem::path& multiple_file,
                                const std::filesystem::path& index_file) {
  auto impl = std::make_unique<Impl>();
  impl->file = multiple_file.string();
  // Cleared first so that a failure does not report an old errno, and copied straight after the
  // call, before other library calls can change it.
  errno = 0;
  const int result = library_open(impl->state, impl->file.c_str(), index_file.c_str());
  const int saved_errno = errno;
  switch (result) {
    case LIBRARY_OK:
      return MultipleFile(std::move(impl));
    case LIBRARY_NO_INDEX_FILE:
      throw Error(errc::no_index_file, index_file.string(), saved_errno);
    case LIBRARY_NO_MULTIPLE_FILE:
      throw Error(errc::no_multiple_file, impl->file, saved_errno);
    default:
      throw Error(errc::no_memory, index_file.string());
  }
}

std::vector<std::string> MultipleFile::names() const {
  std::vector<std::string> names;
  for (const IndexNode* node = library_index_first(impl_->state); node != nullptr;
       node = node->next)
    names.push_back(unpadded(node->name));
  return names;
}

// Walks the whole index until a name matches; "menu" finds "MENU" because the key is in capitals.
bool MultipleFile::contains(std::string_view name) const {
  const std::string key = index_key(name);
  for (const IndexNode* node = library_index_first(impl_->state); node != nullptr;
       node = node->next)
    if (unpadded(node->name) == key) return true;
  return false;
}

Panel MultipleFile::load(std::string_view name) {
  auto panel = std::make_unique<Panel::Impl>();
  const std::string where = impl_->file + " (" + std::string(name) + ")";
  if (name.empty() || name.size() >= sizeof panel->record.file_name)
    throw Error(errc::not_in_index, where);
  // No terminator is copied: the record starts zeroed and the size check leaves at least one byte,
  // so the name still ends in a null.
  std::memcpy(panel->record.file_name, name.data(), name.size());
  if (library_select(impl_->state, panel->record) != 0) throw Error(errc::not_in_index, where);
  panel->record.field_count = PANEL_MAX_FIELDS;
  errno = 0;
  const int result = panel_load(impl_->state, panel->record, FULL_FORM, &panel->sequence);
  if (result != LOAD_OK) throw_load_error(result, where, errno);
  // Set only after a successful load, so that the destructor does not call panel_free for a failed
  // one. The file path stays empty here until a save sets it.
  panel->loaded = true;
  panel->name = std::string(name);
  return Panel::Impl::make(std::move(panel));
}

}  // namespace v1
}  // namespace vantrel
