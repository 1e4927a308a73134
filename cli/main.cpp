#include "cli/cli.h"
#include "platform/system.h"

#include <iostream>

int main(int argc, char** argv) {
    velkaro::useUtf8Console();
    return velkaro::runCli(velkaro::programArguments(argc, argv), std::cin, std::cout, std::cerr);
}
