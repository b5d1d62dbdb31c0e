// The listing of one text file: its references as reflist prints them, gathered in a
// string so that files can be listed side by side and printed in order.
#pragma once

#include <cstddef>
#include <string>

#include "tools/reflist/reference_scanner.h"

namespace vantrel {

// How the text reaches the scanner: mapped into memory and scanned in place, or read in
// blocks into a buffer. A file that cannot be mapped (empty by its size, such as the
// files the kernel makes up as they are read, or on a file system without mapping) is read.
// MAP_LARGE maps files of MAP_LARGE_SIZE or more and reads smaller ones: for a file of a
// few hundred KiB, mapping and unmapping cost more than the copy they save.
enum class TextAccess { MAP, MAP_LARGE, READ };
constexpr long long MAP_LARGE_SIZE = 4 << 20;

// Appends one listing line for the reference: the name as written and in upper case, each
// padded to 16 characters, the line number in five columns and the file name.
void append_reference(std::string& out, const char* name, std::size_t length, long line,
                      const char* file_name);

// Lists the references of the text file open at fd into out (which it replaces), with
// file_name as the listing names it. A mapped file that shrinks under the scan (a bus
// error on the pages gone) is listed again by reading it.
void list_file_references(int fd, ReferenceScanner& scanner, const char* file_name,
                          std::string& out, TextAccess access = TextAccess::MAP);

// Lists the references of the first size bytes of fd, mapped into memory, into out (which
// it replaces). False, with out empty, when the mapping fails or a page of it cannot be
// read (a bus error: the file is shorter than size, as when it shrank after its size was
// taken).
bool list_mapped_references(int fd, std::size_t size, ReferenceScanner& scanner,
                            const char* file_name, std::string& out);

}  // namespace vantrel
