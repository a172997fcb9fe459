// The command interpreter the soak gives velmore: says so and ends, touching nothing.
#include <cstdio>

int main() {
  std::puts("soak shell: nothing to do here");
  return 0;
}
