// The floor of a command's start: a C++ program that writes one line through
// iostream and exits, linked as ferrovane-cli is.

#include <iostream>

int main() {
  std::cout << "ferrovane\n";
  return 0;
}
