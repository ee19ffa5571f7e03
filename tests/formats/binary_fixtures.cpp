// Writes the committed fixtures of the binary readers from the sample
// writers; they also seed the fuzzers. Run it again after changing a sample:
//
//   binfmt_fixtures <tests/fixtures folder>
#include <iostream>

#include "formats/binary_fixture_list.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: binfmt_fixtures <tests/fixtures folder>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const auto& fixture : binlayout::Fixtures()) {
        std::filesystem::create_directories((root / fixture.name).parent_path());
        binlayout::WriteFile(root / fixture.name, fixture.bytes);
    }
    return 0;
}
