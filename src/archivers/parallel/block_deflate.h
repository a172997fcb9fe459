#pragma once
// One file deflated on every core: its blocks are compressed apart, each primed with the
// 32 KiB before it and ended on a byte boundary, so that the blocks laid end to end are
// one ordinary raw deflate stream. The check sum is combined from the blocks' own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace archivers {

// The window deflate can reach back into: all of the past a block needs to see.
inline constexpr size_t kDeflateWindow = 32u << 10;
inline constexpr size_t kDeflateBlockBytes = 1u << 20;

struct DeflatedBlock {
  std::string bytes;
  uint32_t crc = 0;  // of the block's input
  // Whether deflate's first block of its own looked like text: no control characters but
  // the harmless ones. zip guesses so too, over a first block of the same number of
  // symbols, and marks the entry as text by it.
  bool text = false;
};

// `data` deflated at `level` as if `dictionary` (at most the window) had come just before
// it in the same stream. A block that is not the last ends on a byte boundary with an
// empty stored block; the last one ends the stream.
DeflatedBlock DeflateBlock(std::string_view dictionary, std::string_view data, bool last,
                           int level);

// Fills `buf` with up to `n` bytes: how many, 0 at the end, negative on an error.
using BlockReader = std::function<long long(char* buf, size_t n)>;
// Takes the next piece of the stream; false stops the run as an error.
using StreamWriter = std::function<bool(std::string_view bytes)>;
// Asked between blocks; true stops the run.
using StopAsked = std::function<bool()>;

struct BlockDeflateOptions {
  size_t threads = 1;
  size_t blockBytes = kDeflateBlockBytes;
  int level = 6;
};

struct BlockDeflateResult {
  bool ok = false;
  bool stopped = false;     // the run was asked to stop
  bool readFailed = false;  // else, when not ok, the writer refused
  uint32_t crc = 0;
  bool text = false;    // the first block's guess
  uint64_t size = 0;    // bytes read
  uint64_t packed = 0;  // bytes written
};

// Reads the whole input through `read`, and writes its deflate stream through `write` in
// order, with at most a few blocks per thread held at once.
BlockDeflateResult DeflateInBlocks(const BlockReader& read, const StreamWriter& write,
                                   const BlockDeflateOptions& options, const StopAsked& stop = {});

}  // namespace archivers
