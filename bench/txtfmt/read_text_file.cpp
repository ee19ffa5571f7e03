// Reads one file with a text reader into the geo-document and the item
// tree, as the open-file window does, and prints the result, the number of
// tree nodes, the time of the read and the process's peak memory.
//
//   bench_txtfmt_read FILE [nmea|csv|itn|sdf|mn6|mn5|mn4]    (default nmea)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "formats/delimited_reader.h"
#include "formats/navigon_reader.h"
#include "formats/nmea_reader.h"
#include "formats/reader.h"
#include "formats/sdf_reader.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_txtfmt_read FILE [nmea|csv|itn|sdf|mn6|mn5|mn4]\n");
        return 2;
    }
    const std::string format = argc == 3 ? argv[2] : "nmea";
    formats::ReaderFn reader = nullptr;
    if (format == "nmea")
        reader = formats::ReadNmeaFile;
    if (format == "csv")
        reader = formats::ReadDelimitedFile;
    if (format == "itn")
        reader = formats::ReadItineraryFile;
    if (format == "sdf")
        reader = formats::ReadSdfFile;
    if (format == "mn6")
        reader = formats::ReadNavigonMN6File;
    if (format == "mn5")
        reader = formats::ReadNavigonMN5File;
    if (format == "mn4")
        reader = formats::ReadNavigonMN4File;
    if (!reader) {
        std::fprintf(stderr, "unknown format %s\n", format.c_str());
        return 2;
    }

    geodoc::ReadTarget target;
    const auto start = std::chrono::steady_clock::now();
    const int result = geodoc::ResultCode(reader(argv[1], target));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("result %d, %zu nodes, read %.3f s, peak RSS %.1f MB\n", result, target.ItemTree.NodeCount(),
                seconds, static_cast<double>(usage.ru_maxrss) / 1024);
    return result == 1 ? 0 : 1;
}
