#include "lib.h"

int main() {
  // Command-line arguments are not interpreted.
  lomira::run();
  return 0;
}
