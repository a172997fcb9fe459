#pragma once
// The soak's seeded stream of what a user does at a terminal: keys as an xterm sends them,
// clicks, pointer motion and resizes, weighted by what the screen shows.
#include <cstdint>
#include <random>
#include <string>

namespace soak {

struct Action {
  enum class Kind { Bytes, Resize } kind = Kind::Bytes;
  std::string bytes;  // what the terminal sends
  int cols = 80, rows = 25;
  int pauseMs = 0;  // before the next action
};

// What the stream needs to know of the screen to weight its choice.
struct ScreenHints {
  bool mainMenu = false;    // the menu of numbered choices
  bool quitPrompt = false;  // "QUIT Program (Y/N)": answered no, never yes
  bool yesNo = false;       // another (Y/N) question
  bool smallTerminal = false;
};

class InputStream {
 public:
  explicit InputStream(uint64_t seed) : random_(seed) {}
  Action Next(const ScreenHints& screen);

 private:
  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  std::string Key();
  std::string Mouse();

  std::mt19937_64 random_;
};

}  // namespace soak
