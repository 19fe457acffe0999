#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_main.h"

int main(int argc, char** argv) {
  // Texts and numbers are formatted by the app itself; the C locale keeps libraries predictable.
  std::setlocale(LC_ALL, "C");
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::AppMain(args);
}
