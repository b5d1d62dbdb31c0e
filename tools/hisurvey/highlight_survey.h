// The highlight pair survey: counts the (type, modifier) pairs panels use and works out
// one new highlight type per physical attribute.
#pragma once

#include <cstdint>

#include "panelfile/panel.h"

namespace vantrel {

constexpr const char* HISURVEY_USAGE = "\nusage: hisurvey filename [filename ... ]\n";
constexpr const char* HISURVEY_HELP =
    "hisurvey - list the highlight type and modifier pairs of panel files\n"
    "usage: hisurvey filename [filename ... ]\n"
    "Prints a new list of highlight types with their physical attributes (PAIATT gives the\n"
    "old ones, in hex) and a translation table for hiremap; one line per file on standard\n"
    "error.\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "See man hisurvey\n";

constexpr int PAIR_TABLE_SIZE = 256;
constexpr int ATTRIBUTE_LIST_SIZE = 256;
constexpr int PAIATT_MAX_BYTES = 16;

struct PairEntry {
  std::int16_t type;
  std::int16_t modifier;
  std::int16_t count;
  std::int16_t physical_attribute;
  std::int16_t new_type;
};

struct PairTable {
  PairEntry entries[PAIR_TABLE_SIZE];
  int used;
};

struct AttributeList {
  std::uint8_t bytes[ATTRIBUTE_LIST_SIZE];
  int length;
};

// Counts one meeting of the pair: 0, or -1 when a new pair finds the table full.
int count_pair(PairTable& table, std::int16_t type, std::int16_t modifier);

// Counts the pairs of one loaded panel: 0, or -1 (table full, or no memory to split).
int scan_pairs(PairTable& table, const Panel& panel);

// Fills the list from hexadecimal text (null: stays empty), at most 16 bytes; the length is
// the number of bytes before the first zero byte.
void parse_hex_bytes(const char* text, AttributeList& list);

// Gives every pair its physical attribute and new type, appending attributes the list lacks.
// 0, or -1 when the list is full (the rest keep new type 0).
int assign_new_types(PairTable& table, AttributeList& list);

// The most frequent pair left (the first on equal counts), its count cleared; null when none.
const PairEntry* take_most_frequent(PairTable& table);

// The whole program; returns the exit status.
int hisurvey_main(int argc, char** argv);

}  // namespace vantrel
