#pragma once
// Whole-buffer reads and writes on a file descriptor, for the small key and secret files
// (the protected preferences' key, the Play Games secret). A call that the kernel cuts
// short or interrupts is carried on until the buffer is done, so callers test one result.
//
//   unsigned char key[32];
//   if (!fileio::ReadAll(fd, key, sizeof key)) { /* error, or the file ends first */ }
//
// Below the engine and the services alike: the server links the Play Games code and no
// engine code, so neither may own these.
#include <cstddef>

namespace fileio {

// Reads exactly `size` bytes; false on a read error or when the file ends first.
bool ReadAll(int fd, unsigned char* out, std::size_t size);

// Writes all `size` bytes; false on a write error.
bool WriteAll(int fd, const unsigned char* data, std::size_t size);

} // namespace fileio
