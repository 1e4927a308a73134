#include "cli/cli.h"

#include <iostream>

int main(int argc, char** argv) {
    return velkaro::runCli({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}
