// PLANKO: the map editor.
#include <cstdio>

int main() {
  std::puts("planko 7.4");
  return 0;
}
