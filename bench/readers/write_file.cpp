// Reads one file with the reader the format table chooses for its extension
// and writes it back as GPX or KML (formats::SaveGeoFile: streamed through
// QSaveFile), in one run, and reports both times and the memory.
//
//   bench_write_file FILE OUT.gpx|OUT.kml [RUNS]      (RUNS default 3)
//
// Each run reads the file anew and writes it; the best read and the best
// write of the runs are printed with their ratio (the writer's goal: at most
// 1.5 times the read for a GPX track), the process's peak resident memory
// after the first read and after all writes (a streaming writer adds little
// to what the read holds), and the memory of the document outline the
// writers walk.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "formats/format_table.h"
#include "formats/geo_writer.h"
#include "geodoc/geo_document.h"

namespace {

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: bench_write_file FILE OUT.gpx|OUT.kml [RUNS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string out = argv[2];
    const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;
    const auto* format = formats::FormatAt(formats::IndexForExtension(formats::LowerExtension(path)));
    const formats::ReaderFn reader = format ? formats::ReaderOf(format->Reader) : nullptr;
    const std::optional<formats::WriteFormat> writeFormat = formats::WriteFormatForPath(out);
    if (!reader || !writeFormat) {
        std::fprintf(stderr, "bench_write_file: no reader for %s or no writer for %s\n", path.c_str(),
                     out.c_str());
        return 2;
    }

    const long before = PeakRssKiB();
    double bestRead = std::numeric_limits<double>::max();
    double bestWrite = std::numeric_limits<double>::max();
    long peakAfterRead = 0;
    std::size_t elements = 0;
    for (int run = 0; run < runs; ++run) {
        geodoc::ReadTarget target;
        auto start = std::chrono::steady_clock::now();
        const int result = geodoc::ResultCode(reader(path, target));
        bestRead = std::min(bestRead, SecondsSince(start));
        if (result != 1) {
            std::fprintf(stderr, "bench_write_file: reading gave %d\n", result);
            return 1;
        }
        if (run == 0) {
            peakAfterRead = PeakRssKiB();
            elements = target.ItemTree.Outline()->Size();
        }
        start = std::chrono::steady_clock::now();
        const std::string error =
            formats::SaveGeoFile(target.ItemTree, target.ItemTree.FirstNode(), *writeFormat, out);
        bestWrite = std::min(bestWrite, SecondsSince(start));
        if (!error.empty()) {
            std::fprintf(stderr, "bench_write_file: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf(
        "read_seconds %.3f write_seconds %.3f write_to_read %.2f input_mb %.1f output_mb %.1f "
        "before_kib %ld peak_kib_after_read %ld peak_kib_after_writes %ld outline_elements %zu outline_mb "
        "%.1f\n",
        bestRead, bestWrite, bestWrite / bestRead,
        static_cast<double>(std::filesystem::file_size(path)) / 1e6,
        static_cast<double>(std::filesystem::file_size(out)) / 1e6, before, peakAfterRead, PeakRssKiB(),
        elements, static_cast<double>(elements * sizeof(geodoc::DocumentOutline::Entry)) / 1e6);
    return 0;
}
