#include "support/panel_builder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "panelfile/panel.h"
#include "panelfile/record_format.h"

namespace vantrel::testing {
namespace {

using Record = std::vector<std::uint8_t>;

void append(std::vector<std::uint8_t>& out, const std::uint8_t* record) {
  out.insert(out.end(), record, record + RECORD_SIZE);
}

unsigned data_size(const BuildField& f) {
  int element = f.element_size >= 0 ? f.element_size : f.width;
  int occurrences = f.occurrences >= 0 ? f.occurrences : f.height;
  if (f.size_valid == 0) element = f.width, occurrences = f.height;
  return static_cast<unsigned>(element * occurrences);
}

const std::map<std::string, std::uint16_t>& flag_names() {
  static const std::map<std::string, std::uint16_t> names = {
      {"TEXT_STORED", TEXT_STORED}, {"ENTRY", ENTRY},
      {"REQUIRED", REQUIRED},       {"MASK", MASK},
      {"NO_TERMINATOR", NO_TERMINATOR}, {"BORDER", BORDER},
      {"HAS_XA", HAS_XA},           {"SHORT_FORM", SHORT_FORM},
      {"UPPER_CASE", UPPER_CASE},   {"SHOW_VALUE", SHOW_VALUE},
      {"NO_AUTO_EXIT", NO_AUTO_EXIT}, {"CLEAR_ON_TYPING", CLEAR_ON_TYPING},
      {"RIGHT_JUSTIFY", RIGHT_JUSTIFY}, {"INTEGER", INTEGER},
      {"AMOUNT", AMOUNT},           {"ZERO_BLANK", ZERO_BLANK}};
  return names;
}

bool parse_number(const std::string& word, long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtol(word.c_str(), &end, 0);
  return *end == '\0';
}

// Reads a double-quoted string with C escapes starting at text[pos].
bool parse_quoted(const std::string& text, std::size_t pos, std::string& out) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos >= text.size() || text[pos] != '"') return false;
  out.clear();
  for (++pos; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= text.size()) return false;
    switch (text[pos]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case 'x': {
        if (pos + 2 >= text.size()) return false;
        out += static_cast<char>(std::stoi(text.substr(pos + 1, 2), nullptr, 16));
        pos += 2;
        break;
      }
      default: out += text[pos];
    }
  }
  return false;
}

}  // namespace

std::string panel_name_for(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return base;
}

std::vector<std::uint8_t> build_panel_bytes(const BuildPanel& panel) {
  std::vector<std::uint8_t> out;
  std::uint8_t record[RECORD_SIZE];

  unsigned total = 0, entry_total = 0;
  for (const BuildField& f : panel.fields) {
    total += data_size(f);
    if (f.flags & ENTRY) entry_total += data_size(f);
  }
  HeaderRecord head{};
  head.header_word_0 = panel.header_word_0;
  head.header_word_2 = panel.header_word_2;
  head.field_count = static_cast<std::uint16_t>(
      panel.count_override >= 0 ? panel.count_override : static_cast<int>(panel.fields.size()));
  head.total_data_size =
      static_cast<std::uint16_t>(panel.total_override >= 0 ? panel.total_override : total);
  head.entry_data_size = static_cast<std::uint16_t>(
      panel.entry_total_override >= 0 ? panel.entry_total_override : entry_total);
  std::memset(head.panel_name, ' ', sizeof head.panel_name);
  std::memcpy(head.panel_name, panel.name.data(), std::min<std::size_t>(panel.name.size(), 8));
  encode_header(head, record);
  append(out, record);

  TitleRecord title{};
  title.length = static_cast<std::uint8_t>(std::min<std::size_t>(panel.title.size(), 31));
  std::memcpy(title.text, panel.title.data(), title.length);
  encode_title(title, record);
  append(out, record);

  for (const BuildField& f : panel.fields) {
    FieldRecord r{};
    r.column = f.column, r.row = f.row, r.width = f.width, r.height = f.height;
    r.fill = f.fill, r.level = f.level;
    r.flags = static_cast<std::uint16_t>(f.flags | (f.has_data ? TEXT_STORED : 0) |
                                         (f.xa.empty() ? 0 : HAS_XA));
    r.mask_bits = f.mask_bits;
    r.highlight_type = f.highlight_type, r.highlight_modifier = f.highlight_modifier;
    r.element_size = static_cast<std::uint8_t>(f.element_size >= 0 ? f.element_size : f.width);
    r.occurrences = static_cast<std::uint8_t>(f.occurrences >= 0 ? f.occurrences : f.height);
    r.size_valid = f.size_valid;
    r.sequence = f.sequence;
    r.entry_type = f.entry_type, r.check_type = f.check_type;
    std::memcpy(r.extension, f.extension, sizeof r.extension);
    encode_field(r, record);
    append(out, record);

    if (r.flags & TEXT_STORED) {
      std::string data = f.data;
      data.resize(data_size(f), static_cast<char>(f.fill));
      for (std::size_t j = 0; j < data.size(); j += RECORD_SIZE) {
        std::memset(record, 0, RECORD_SIZE);
        std::memcpy(record, data.data() + j, std::min(RECORD_SIZE, data.size() - j));
        append(out, record);
      }
    }
    for (std::size_t g = 0; g < f.xa.size(); ++g) {
      const std::string& text = f.xa[g].second;
      unsigned continuations = xa::continuation_count(text.size());
      std::vector<std::uint8_t> group((continuations + 1) * RECORD_SIZE, 0);
      group[xa::TAG] = g + 1 == f.xa.size() ? xa::TAG_LAST : xa::TAG_MORE;
      group[xa::CONTINUATIONS] = static_cast<std::uint8_t>(continuations);
      group[xa::ITEM] = static_cast<std::uint8_t>(f.xa[g].first);
      std::memcpy(group.data() + xa::TEXT, text.data(),
                  std::min(text.size(), group.size() - xa::TEXT));
      out.insert(out.end(), group.begin(), group.end());
    }
  }
  return out;
}

bool parse_panel_description(const std::string& text, BuildPanel& panel, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword) || keyword[0] == '#') continue;
    std::vector<long> n;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    auto numbers = [&](std::size_t count) {
      n.clear();
      if (rest.size() < count) return false;
      for (std::size_t i = 0; i < count; ++i) {
        long v;
        if (!parse_number(rest[i], v)) return false;
        n.push_back(v);
      }
      return true;
    };
    BuildField* f = panel.fields.empty() ? nullptr : &panel.fields.back();
    std::size_t after_keyword = line.find(keyword) + keyword.size();
    if (keyword == "header") {
      if (!numbers(2)) return fail("header needs two numbers");
      panel.header_word_0 = static_cast<std::uint16_t>(n[0]);
      panel.header_word_2 = static_cast<std::uint16_t>(n[1]);
    } else if (keyword == "name") {
      if (rest.size() != 1) return fail("name needs one word");
      panel.name = rest[0];
    } else if (keyword == "title") {
      std::size_t start = line.find_first_not_of(' ', after_keyword);
      panel.title = start == std::string::npos ? "" : line.substr(start);
    } else if (keyword == "count" || keyword == "total" || keyword == "entry_total") {
      if (!numbers(1)) return fail(keyword + " needs a number");
      (keyword == "count" ? panel.count_override
                          : keyword == "total" ? panel.total_override
                                               : panel.entry_total_override) = static_cast<int>(n[0]);
    } else if (keyword == "field") {
      if (!numbers(4)) return fail("field needs column row width height");
      BuildField added;
      added.column = static_cast<std::uint8_t>(n[0]);
      added.row = static_cast<std::uint8_t>(n[1]);
      added.width = static_cast<std::uint8_t>(n[2]);
      added.height = static_cast<std::uint8_t>(n[3]);
      panel.fields.push_back(added);
    } else if (f == nullptr) {
      return fail(keyword + " outside a field");
    } else if (keyword == "fill") {
      long v;
      if (rest.size() == 1 && rest[0].size() == 1) {
        f->fill = static_cast<std::uint8_t>(rest[0][0]);
      } else if (rest.size() == 1 && parse_number(rest[0], v)) {
        f->fill = static_cast<std::uint8_t>(v);
      } else if (rest.empty()) {
        f->fill = ' ';
      } else {
        return fail("fill needs a character or a number");
      }
    } else if (keyword == "level" || keyword == "mask" || keyword == "sequence" ||
               keyword == "marker") {
      if (!numbers(1)) return fail(keyword + " needs a number");
      if (keyword == "level") f->level = static_cast<std::uint8_t>(n[0]);
      if (keyword == "mask") f->mask_bits = static_cast<std::uint16_t>(n[0]);
      if (keyword == "sequence") f->sequence = static_cast<std::uint16_t>(n[0]);
      if (keyword == "marker") f->size_valid = static_cast<std::uint16_t>(n[0]);
    } else if (keyword == "highlight" || keyword == "types" || keyword == "size") {
      if (!numbers(2)) return fail(keyword + " needs two numbers");
      if (keyword == "highlight") {
        f->highlight_type = static_cast<std::uint8_t>(n[0]);
        f->highlight_modifier = static_cast<std::uint8_t>(n[1]);
      } else if (keyword == "types") {
        f->entry_type = static_cast<std::uint8_t>(n[0]);
        f->check_type = static_cast<std::uint8_t>(n[1]);
      } else {
        f->element_size = static_cast<int>(n[0]);
        f->occurrences = static_cast<int>(n[1]);
      }
    } else if (keyword == "flags") {
      for (const std::string& name : rest) {
        auto found = flag_names().find(name);
        if (found == flag_names().end()) return fail("unknown flag " + name);
        f->flags = static_cast<std::uint16_t>(f->flags | found->second);
      }
    } else if (keyword == "extension") {
      if (!numbers(8)) return fail("extension needs eight numbers");
      for (int i = 0; i < 8; ++i) f->extension[i] = static_cast<std::uint8_t>(n[i]);
    } else if (keyword == "data") {
      if (!parse_quoted(line, after_keyword, f->data)) return fail("data needs a quoted text");
      f->has_data = true;
    } else if (keyword == "xa") {
      long item;
      std::string value;
      if (rest.empty() || !parse_number(rest[0], item)) return fail("xa needs an item number");
      std::size_t quote = line.find('"', after_keyword);
      if (quote == std::string::npos || !parse_quoted(line, quote, value))
        return fail("xa needs a quoted text");
      f->xa.emplace_back(static_cast<int>(item), value);
    } else {
      return fail("unknown statement " + keyword);
    }
  }
  return true;
}

bool write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vantrel::testing
