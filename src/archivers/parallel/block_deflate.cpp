#include "archivers/parallel/block_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace archivers {
namespace {

// Raw deflate, no zlib or gzip wrapper: the archive's entry holds the bare stream.
constexpr int kRawWindowBits = -15;
// zip's literal buffer is this level's: its first block, which it judges text or binary
// by, then ends where ours does.
constexpr int kMemLevel = 9;

uInt ZlibSize(size_t n) { return static_cast<uInt>(n); }

struct Job {
  std::string dictionary;
  std::string data;
  bool last = false;
  DeflatedBlock out;
  bool done = false;
};

// The workers take jobs in order of reading; the reader writes them out in the same order.
class Crew {
 public:
  Crew(size_t threads, int level) : level_(level) {
    for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }
  ~Crew() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  void Give(Job* job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      todo_.push_back(job);
    }
    wake_.notify_one();
  }
  void WaitFor(const Job& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
  }

 private:
  void Work() {
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || !todo_.empty(); });
        if (todo_.empty()) return;  // quitting with nothing left
        job = todo_.front();
        todo_.pop_front();
      }
      DeflatedBlock out = DeflateBlock(job->dictionary, job->data, job->last, level_);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        job->out = std::move(out);
        job->done = true;
      }
      finished_.notify_all();
    }
  }

  int level_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<Job*> todo_;
  bool quit_ = false;
  std::vector<std::thread> workers_;
};

// Up to `n` bytes, as many as the reader gives before its end.
long long ReadFull(const BlockReader& read, std::string& buf, size_t n) {
  buf.resize(n);
  size_t got = 0;
  while (got < n) {
    const long long r = read(buf.data() + got, n - got);
    if (r < 0) return r;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  buf.resize(got);
  return static_cast<long long>(got);
}

// The last window's worth of what came before the next block.
std::string NextDictionary(const std::string& dictionary, const std::string& data) {
  if (data.size() >= kDeflateWindow) return data.substr(data.size() - kDeflateWindow);
  std::string joined = dictionary + data;
  return joined.size() > kDeflateWindow ? joined.substr(joined.size() - kDeflateWindow) : joined;
}

}  // namespace

DeflatedBlock DeflateBlock(std::string_view dictionary, std::string_view data, bool last,
                           int level) {
  DeflatedBlock block;
  block.crc =
      static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    return block;
  if (dictionary.size() > kDeflateWindow)
    dictionary = dictionary.substr(dictionary.size() - kDeflateWindow);
  if (!dictionary.empty()) {
    deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(dictionary.data()),
                         ZlibSize(dictionary.size()));
  }
  // The bound holds a finished stream; the flush marker and a little slack on top.
  block.bytes.resize(deflateBound(&zs, data.size()) + 64);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = ZlibSize(data.size());
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  size_t written = 0;
  for (;;) {
    zs.next_out = reinterpret_cast<Bytef*>(block.bytes.data() + written);
    zs.avail_out = ZlibSize(block.bytes.size() - written);
    const int rc = deflate(&zs, flush);
    written = block.bytes.size() - zs.avail_out;
    const bool complete = last ? rc == Z_STREAM_END : zs.avail_in == 0 && zs.avail_out > 0;
    if (complete || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    block.bytes.resize(block.bytes.size() * 2);
  }
  block.text = zs.data_type == Z_TEXT;
  deflateEnd(&zs);
  block.bytes.resize(written);
  return block;
}

BlockDeflateResult DeflateInBlocks(const BlockReader& read, const StreamWriter& write,
                                   const BlockDeflateOptions& options, const StopAsked& stop) {
  BlockDeflateResult result;
  const size_t threads = std::max<size_t>(options.threads, 1);
  const size_t blockBytes = std::max(options.blockBytes, size_t{1});
  const size_t held = 2 * threads;  // enough that no worker waits on the writer
  std::deque<std::unique_ptr<Job>> pending;
  bool writeFailed = false;
  bool firstWritten = false;
  auto writeFront = [&](Crew& crew) {
    Job& job = *pending.front();
    crew.WaitFor(job);
    if (!writeFailed && !result.stopped) {
      writeFailed = !write(job.out.bytes);
      result.crc = static_cast<uint32_t>(
          crc32_combine(result.crc, job.out.crc, static_cast<z_off_t>(job.data.size())));
      result.packed += job.out.bytes.size();
      if (!firstWritten) result.text = job.out.text;
      firstWritten = true;
    }
    pending.pop_front();
  };

  {
    Crew crew(threads, options.level);
    std::string dictionary;
    std::string current;
    long long got = ReadFull(read, current, blockBytes);
    bool any = got > 0;
    while (got > 0 && !writeFailed) {
      if (stop && stop()) {
        result.stopped = true;
        break;
      }
      // The block after this one is read first: only then is it known whether this is last.
      std::string next;
      got = ReadFull(read, next, blockBytes);
      if (got < 0) break;
      auto job = std::make_unique<Job>();
      job->dictionary = dictionary;
      job->last = got == 0;
      dictionary = NextDictionary(dictionary, current);
      result.size += current.size();
      job->data = std::move(current);
      current = std::move(next);
      crew.Give(job.get());
      pending.push_back(std::move(job));
      while (pending.size() >= held) writeFront(crew);
    }
    // A stream of nothing is still a stream: one empty last block.
    if (!any && got == 0 && !(stop && stop())) {
      auto job = std::make_unique<Job>();
      job->last = true;
      crew.Give(job.get());
      pending.push_back(std::move(job));
    }
    while (!pending.empty()) writeFront(crew);
    result.readFailed = got < 0;
  }
  result.ok = !result.readFailed && !result.stopped && !writeFailed;
  return result;
}

}  // namespace archivers
