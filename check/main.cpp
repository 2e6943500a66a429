#include "check/CheckCommand.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        return RunCheckCommand(arguments, stdout, stderr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "morvalet-check: %s\n", error.what());
        return ceInternal;
    }
}
