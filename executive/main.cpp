// KIVO: the station display.
#include <cstdio>

int main() {
  std::puts("kivo 7.4");
  return 0;
}
