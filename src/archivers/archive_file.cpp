/*
 * Adapts an open host file to a size and a callback reading at offsets.
 */
#include "archivers/archive_file.h"

namespace archivers {

zip::Source SourceOf(const ArchiveFile& file) {
  return {file.size(), [&file](uint64_t offset, std::span<unsigned char> out) {
            return file.Read(offset, out.data(), out.size());
          }};
}

}  // namespace archivers
