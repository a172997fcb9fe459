// Deflate in blocks on several threads: the blocks join into one stream that inflates to
// the input, the same whatever the number of threads, about as small as one deflate.
#include "archivers/parallel/block_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "harness.h"

namespace archivers {
namespace {

// The raw deflate stream inflated; false when it is not one whole stream.
bool Inflate(const std::string& stream, std::string& out) {
  // Zeroed because inflateInit2 reads the allocator and input fields: null allocators make zlib
  // use its own.
  z_stream zs{};
  // Negative window bits mean raw deflate with no zlib header or trailer; 15 is the full 32 KiB
  // window.
  if (inflateInit2(&zs, -15) != Z_OK) return false;
  out.clear();
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  zs.avail_in = static_cast<uInt>(stream.size());
  char buf[1 << 16];
  int rc = Z_OK;
  // Each round offers an empty 64 KiB buffer; anything but Z_OK ends the loop, be it the end of
  // the stream, damage, or input that ran out early.
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  // Input left over after the end counts as a failure too, so a block that wrongly marked itself
  // as the last one would be caught here.
  const bool whole = rc == Z_STREAM_END && zs.avail_in == 0;
  inflateEnd(&zs);
  return whole;
}

// Text of made-up words with a stretch of noise in it, the same for the same seed.
std::string Mixed(size_t n, uint32_t seed) {
  std::string out;
  // The added 3 matters for seed 0: the xorshift steps below would otherwise start at zero and
  // stay there.
  uint32_t x = seed * 2654435761u + 3;
  while (out.size() < n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Starts at 0 to 19 and takes 3 to 11 characters, so it ends by 30 at the latest, within the
    // phrase's 44.
    out += std::string("the quick brown fox jumps over the lazy dog ").substr(x % 20, 3 + x % 9);
    if (x % 23 == 0) out += '\n';
  }
  out.resize(n);
  const std::string noise = archtest::Noise(n / 4, seed);
  // Overwrites as many bytes as it brings, so the length stays n: for n = 12, three bytes from
  // offset 4. Below n = 4 there is no noise at all.
  out.replace(n / 3, noise.size(), noise);
  return out;
}

// The call's own report beside the bytes its writer received, so that tests can hold the reported
// size against the real one.
struct Deflated {
  BlockDeflateResult result;
  std::string stream;
};

// Runs DeflateInBlocks from one string into another. The writer appends in the order it is called,
// so blocks written out of order would show up in the stream.
Deflated DeflateString(const std::string& input, size_t threads, size_t blockBytes, int level = 6,
                       const StopAsked& stop = {}) {
  Deflated run;
  size_t at = 0;
  // A reader that gives odd amounts, as a pipe might: blocks must be filled regardless.
  auto read = [&](char* buf, size_t n) -> long long {
    // At most 7777 bytes a call, so a 64 KiB block takes nine reads to fill. Once the input is
    // used up this gives 0, which stands for the end.
    const size_t take = std::min({n, input.size() - at, size_t{7777}});
    std::copy_n(input.data() + at, take, buf);
    at += take;
    return static_cast<long long>(take);
  };
  auto write = [&](std::string_view bytes) {
    run.stream += bytes;
    return true;
  };
  BlockDeflateOptions options;
  options.threads = threads;
  options.blockBytes = blockBytes;
  options.level = level;
  run.result = DeflateInBlocks(read, write, options, stop);
  return run;
}

TEST(DeflateInBlocks, JoinsIntoOneStreamOfTheInputAtEveryBlockEdge) {
  constexpr size_t kBlock = 64u << 10;
  const struct {
    const char* what;
    size_t size;
  } cases[] = {
      {"nothing", 0},
      {"one byte", 1},
      {"less than the window", kDeflateWindow / 2},
      {"exactly one block", kBlock},
      {"one byte over a block", kBlock + 1},
      {"many blocks and a piece", 9 * kBlock + 4321},
  };
  for (const auto& c : cases) {
    const std::string input = Mixed(c.size, static_cast<uint32_t>(c.size));
    const Deflated one = DeflateString(input, 1, kBlock);
    const Deflated four = DeflateString(input, 4, kBlock);
    ASSERT_TRUE(one.result.ok) << c.what;
    ASSERT_TRUE(four.result.ok) << c.what;
    std::string back;
    EXPECT_TRUE(Inflate(four.stream, back)) << c.what;
    EXPECT_TRUE(back == input) << c.what;
    // Compared inside EXPECT_TRUE, so a mismatch reports the case and not two long binary strings.
    EXPECT_TRUE(four.stream == one.stream) << c.what << ": the threads changed the bytes";
    EXPECT_EQ(four.result.size, input.size()) << c.what;
    EXPECT_EQ(four.result.packed, four.stream.size()) << c.what;
    EXPECT_EQ(four.result.crc,
              crc32_z(0, reinterpret_cast<const Bytef*>(input.data()), input.size()))
        << c.what;
  }
}

TEST(DeflateInBlocks, StaysWithinOnePercentOfOneDeflate) {
  const std::string input = Mixed(6u << 20, 5);
  for (const int level : {1, 6, 9}) {
    const Deflated blocks = DeflateString(input, 4, kDeflateBlockBytes, level);
    ASSERT_TRUE(blocks.result.ok);
    // Goes into compress2 as the room in the buffer and comes back as the length really written,
    // which is the figure compared below.
    uLongf whole = compressBound(input.size());
    std::string one(whole, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(one.data()), &whole,
                        reinterpret_cast<const Bytef*>(input.data()), input.size(), level),
              Z_OK);
    // compress2 adds a zlib header and checksum that the raw stream lacks, a few bytes that do not
    // count against a 1% margin on megabytes of input.
    EXPECT_LT(static_cast<double>(blocks.stream.size()), 1.01 * static_cast<double>(whole))
        << "level " << level;
  }
}

TEST(DeflateInBlocks, JudgesTextByTheFirstBlockAlone) {
  std::string text;
  while (text.size() < 300000) text += "plain words on a line\t\r\n";
  std::string binary = text;
  binary[100] = '\x01';
  // The text alone runs past 300000 bytes, so the zeros begin well after the first 64 KiB, while
  // the \x01 above sits at offset 100, inside it.
  std::string lateBinary = text;
  lateBinary += std::string(200000, '\0');  // past the first block of its own
  EXPECT_TRUE(DeflateString(text, 2, 64u << 10).result.text);
  EXPECT_FALSE(DeflateString(binary, 2, 64u << 10).result.text);
  EXPECT_TRUE(DeflateString(lateBinary, 2, 64u << 10).result.text);
}

TEST(DeflateInBlocks, StopsWhenAskedAndWhenTheReaderOrWriterFails) {
  const std::string input = Mixed(1u << 20, 9);
  int asked = 0;
  // Says no four times and yes from the fifth call on, so the stop falls in the middle of the
  // work.
  const Deflated stopped = DeflateString(input, 3, 64u << 10, 6, [&] { return ++asked > 4; });
  EXPECT_FALSE(stopped.result.ok);
  EXPECT_TRUE(stopped.result.stopped);
  EXPECT_LT(stopped.stream.size(), 10000u) << "blocks were written after the stop";

  BlockDeflateOptions options;
  options.threads = 2;
  options.blockBytes = 4096;
  // Shared by both runs below and not reset between them.
  size_t reads = 0;
  const BlockDeflateResult broken = DeflateInBlocks(
      [&](char* buf, size_t n) -> long long {
        // Three full reads succeed and the fourth reports an error, which must come back as
        // readFailed and not as the end of the input.
        if (++reads > 3) return -1;
        std::fill_n(buf, n, 'a');
        return static_cast<long long>(n);
      },
      [](std::string_view) { return true; }, options);
  EXPECT_FALSE(broken.ok);
  EXPECT_TRUE(broken.readFailed);

  size_t writes = 0;
  const BlockDeflateResult refused = DeflateInBlocks(
      [&](char* buf, size_t n) -> long long {
        std::fill_n(buf, std::min<size_t>(n, 1000), 'b');
        // The count goes on from the run above, so fewer than 100 reads give data here, still many
        // blocks of 4096 bytes beyond the second write.
        return reads++ < 100 ? static_cast<long long>(std::min<size_t>(n, 1000)) : 0;
      },
      [&](std::string_view) { return ++writes < 2; }, options);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.readFailed);
  // The first write is accepted and the second refused; a third call would make this 3.
  EXPECT_EQ(writes, 2u) << "writing went on after a refusal";
}

}  // namespace
}  // namespace archivers
