#include <iostream>
#include <string>
#include <vector>

#include "dump_run.h"

int main(int argc, char** argv)
{
    // A large tree is a lot of small writes: let the streams buffer them.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = dump::RunDump(args, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "veltrano-dump: cannot write the output\n";
        return 3;
    }
    return status;
}
