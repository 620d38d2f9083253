// The reference of the command-line start-up benchmark: a C++ program that
// prints one line, built as tesselin-cli is.

#include <iostream>

int main() {
  std::cout << "hello, world\n";
  return 0;
}
