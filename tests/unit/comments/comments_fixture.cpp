/*
 * Builds archives for the stamping tests and has outside programs judge what became of them.
 * Filler and Synthetic lay out bytes by hand, while MakeZip and MakeZip64 run the real zip in a
 * src directory beside the archives. Judge returns the comment Python reads in hex, so expected
 * text goes through Hex before the two are compared. The fixture's constructor creates the
 * directories that the other members write into, and Stamp runs StampArchive on the same virtual
 * PC.
 */
#include "comments_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "comments/stamp_archive.h"
#include "support/process_run.h"

namespace commtest {

namespace fs = std::filesystem;

// Values run from 0x60 to 0xF5 and repeat every 150 bytes, so neither 'P' (0x50) nor 'K' (0x4B)
// can occur. Another seed shifts the sequence.
std::string Filler(size_t n, uint8_t seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(0x60 + (i + seed) % 150);
  return s;
}

std::string Le16(uint16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// The length field sits 20 bytes into the record. Both loops stop at size, so a record may be cut
// off: with size 10 and recordAt 8 only "PK" is written.
std::string Synthetic(size_t size, size_t recordAt, uint16_t commentLength) {
  std::string s = Filler(size);
  const std::string sig("PK\x05\x06", 4);
  for (size_t i = 0; i < 4 && recordAt + i < size; ++i) s[recordAt + i] = sig[i];
  std::string len = Le16(commentLength);
  for (size_t i = 0; i < 2 && recordAt + 20 + i < size; ++i) s[recordAt + 20 + i] = len[i];
  return s;
}

// The copy has no bound of its own, so text must fit Text. The length is kept whole and in two
// bytes: 300 gives 44 low and 1 high.
comments::StampComment CommentOf(std::string_view text) {
  comments::StampComment c;
  std::copy(text.begin(), text.end(), c.Text.begin());
  c.Length = static_cast<int16_t>(text.size());
  c.LengthLow = static_cast<uint8_t>(text.size() % 256);
  c.LengthHigh = static_cast<uint8_t>(text.size() / 256);
  return c;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string h;
  // Unsigned, because a negative char shifted right would index before digits.
  for (unsigned char c : bytes) {
    h.push_back(digits[c >> 4]);
    h.push_back(digits[c & 15]);
  }
  return h;
}

Ran RunTool(const std::vector<std::string>& argv, const std::string& cwd,
            const std::string& input) {
  const support::ProcessResult r = support::RunWithOurEnv(argv, {}, cwd, input);
  return {r.exitCode, r.out + r.err};
}

Verdict Judge(const std::string& path) {
  Verdict v;
  fs::path p(path);
  std::string dir = p.parent_path().string(), name = p.filename().string();
  // Only exit code 0 passes; unzip's warnings, which exit with 1, fail too.
  v.unzipTests = RunTool({"unzip", "-tqq", name}, dir).exitCode == 0;
  Ran z = RunTool({"unzip", "-z", name}, dir);
  if (z.exitCode == 0) {
    size_t nl = z.output.find('\n');  // "Archive:  NAME"
    v.unzipComment = nl == std::string::npos ? "" : z.output.substr(nl + 1);
  }
  // A failed assertion or an unreadable file makes Python exit nonzero, which leaves pythonComment
  // empty.
  Ran py = RunTool({"python3", "-c",
                    "import sys, zipfile\n"
                    "z = zipfile.ZipFile(sys.argv[1])\n"
                    "assert z.testzip() is None\n"
                    "print(z.comment.hex())\n",
                    name},
                   dir);
  v.pythonReads = py.exitCode == 0;
  if (v.pythonReads) v.pythonComment = py.output.substr(0, py.output.find('\n'));
  return v;
}

struct timespec MtimeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}

CommentsTest::CommentsTest() {
  fs::create_directories(v.root() / kZipDir);
  fs::create_directories(v.root() / "PK");
  // Drive C: is v.root(), so this path and ZipPath name the same directory.
  v.app->defaults[app::ZipupTargetPath] = std::string("C:\\") + kZipDir + "\\";
  v.app->defaults[app::PkzipPath] = "C:\\PK\\";
}

std::string CommentsTest::ZipPath(const std::string& name) const {
  return (v.root() / kZipDir / name).string();
}

void CommentsTest::PutArchive(const std::string& name, std::string_view bytes) {
  v.WriteFile(std::string(kZipDir) + "/" + name, bytes);
}

std::string CommentsTest::Archive(const std::string& name) const {
  return v.ReadFile(std::string(kZipDir) + "/" + name);
}

// zip adds to an archive that already exists, so use a fresh name or remove the old file first. A
// failed ASSERT leaves only this helper, not the test.
void CommentsTest::MakeZip(const std::string& name, const std::vector<size_t>& sizes,
                           const std::string& comment) {
  std::string work = (v.root() / "src").string();
  fs::create_directories(work);
  // Stored, so that an archive is as big as the files it holds.
  std::vector<std::string> argv = {"zip", "-q0", ZipPath(name)};
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::string f = "f" + std::to_string(i) + ".txt";
    std::ofstream(work + "/" + f, std::ios::binary) << Filler(sizes[i], static_cast<uint8_t>(i));
    argv.push_back(f);
  }
  ASSERT_EQ(RunTool(argv, work).exitCode, 0);
  if (!comment.empty()) {
    // zip -z reads the comment from standard input.
    ASSERT_EQ(RunTool({"zip", "-qz", ZipPath(name)}, work, comment).exitCode, 0);
  }
}

void CommentsTest::MakeZip64(const std::string& name) {
  std::string work = (v.root() / "src").string();
  fs::create_directories(work);
  v.WriteFile("src/big.txt", Filler(5000));
  ASSERT_EQ(RunTool({"zip", "-q", "-fz", ZipPath(name), "big.txt"}, work).exitCode, 0);
}

void CommentsTest::ExpectReadersTake(const std::string& name, const std::string& comment) {
  Verdict j = Judge(ZipPath(name));
  EXPECT_TRUE(j.unzipTests) << name;
  EXPECT_TRUE(j.pythonReads) << name;
  EXPECT_EQ(j.pythonComment, Hex(comment)) << name;
}

bool CommentsTest::Present(const std::string& name) const { return fs::exists(ZipPath(name)); }

std::vector<std::string> CommentsTest::Listing() const {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(v.root() / kZipDir)) names.push_back(e.path().filename().string());
  // directory_iterator promises no order, and tests compare with fixed lists.
  std::sort(names.begin(), names.end());
  return names;
}

bool CommentsTest::Stamp(const std::string& name, const comments::StampComment& c,
                         bool listRun, int keys) {
  // Queued before the run starts; a run that needs more keys than these makes Stamp return false.
  for (int i = 0; i < keys; ++i) v.Key(13);
  pc::Console& con = v.pc->console;
  con.Window(pc::kWholeScreen);
  con.TextBackground(0);
  con.GotoXY(1, 11);
  return v.Run([&] { comments::StampArchive(*v.app, name, c, listRun); });
}

}  // namespace commtest
