// Reads one file with the reader the format table chooses for its
// extension, into the geo-document and the item tree, and reports the time
// taken and the process's peak resident memory.
//
//   bench_read_file FILE
//
// Prints: result, points, seconds, peak RSS in KiB, RSS before reading in
// KiB, and peak bytes per point (the whole process's peak divided by the
// points read, baseline included).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "formats/format_table.h"
#include "geodoc/geo_document.h"

namespace {

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Waypoints, route points and track points of the tree.
std::size_t CountPoints(const geodoc::ItemTree& tree)
{
    std::size_t points = 0;
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node) {
        const geodoc::GeoItem* item = tree.Item(node);
        if (item && item->Kind == geodoc::ItemKind::Point)
            ++points;
    }
    return points;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_read_file FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    const auto* format = formats::FormatAt(formats::IndexForExtension(formats::LowerExtension(path)));
    const formats::ReaderFn reader = format ? formats::ReaderOf(format->Reader) : nullptr;
    if (!reader) {
        std::fprintf(stderr, "bench_read_file: no reader for %s\n", path.c_str());
        return 2;
    }
    const long before = PeakRssKiB();
    geodoc::ReadTarget target;
    const auto start = std::chrono::steady_clock::now();
    const int result = geodoc::ResultCode(reader(path, target));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = PeakRssKiB();
    const std::size_t points = CountPoints(target.ItemTree);
    std::printf("result %d points %zu seconds %.3f peak_kib %ld before_kib %ld bytes_per_point %.1f\n",
                result, points, seconds, peak, before,
                points ? static_cast<double>(peak) * 1024.0 / static_cast<double>(points) : 0.0);
    return result == 1 ? 0 : 1;
}
