#include "check/CheckCommand.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

int main(int argc, char *argv[])
{
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        return RunCheckCommand(arguments, stdout, stderr);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "morvalet-check: %s\n", error.what());
        return ceInternal;
    }
}
