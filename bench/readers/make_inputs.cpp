// Writes the benchmark inputs: a GPX of one track and a KML of one
// LineString, each with N points along a gently curving line. GPX kinds of
// unusual shape: "gpx-doctype" (a DOCTYPE before the root), "gpx-subset" (a
// DOCTYPE with an internal subset), "gpx-latin1" (declared ISO-8859-1) and
// "gpx-trailing" (text after </gpx>); "kml-placemarks" is a KML of N point
// placemarks in a folder.
//
//   bench_make_inputs gpx|gpx-doctype|gpx-subset|gpx-latin1|gpx-trailing|kml|kml-placemarks FILE N
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void AppendFixed(std::string& out, double value, int decimals)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
}

void AppendTwoDigits(std::string& out, int value)
{
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

// Point i of the line: about 0.1 m apart, heights wandering between 400
// and 500 m, one second apart starting 2008-10-11T00:00:00Z.
struct Point {
    double lat, lon, ele;
    int hour, minute, second;
};

Point PointAt(long i)
{
    return {47.0 + static_cast<double>(i) * 1e-6,
            8.0 + static_cast<double>(i) * 1.3e-6,
            400.0 + static_cast<double>(i % 1000) * 0.1,
            static_cast<int>((i / 3600) % 24),
            static_cast<int>((i / 60) % 60),
            static_cast<int>(i % 60)};
}

// "2008-10-11Thh:mm:ssZ" of the point.
void AppendTime(std::string& line, const Point& p)
{
    line += "2008-10-11T";
    AppendTwoDigits(line, p.hour);
    line += ':';
    AppendTwoDigits(line, p.minute);
    line += ':';
    AppendTwoDigits(line, p.second);
    line += 'Z';
}

// KML's "lon,lat,ele".
void AppendKmlTuple(std::string& line, const Point& p)
{
    AppendFixed(line, p.lon, 7);
    line += ',';
    AppendFixed(line, p.lat, 7);
    line += ',';
    AppendFixed(line, p.ele, 1);
}

void WriteGpx(std::ofstream& out, long n, const std::string& kind)
{
    out << (kind == "gpx-latin1" ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                 : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (kind == "gpx-doctype")
        out << "<!DOCTYPE gpx>\n";
    if (kind == "gpx-subset")
        out << "<!DOCTYPE gpx [ <!ENTITY bench \"veltrano\"> ]>\n";
    out << "<gpx version=\"1.1\" creator=\"veltrano bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           "<trk><name>Long track</name><trkseg>\n";
    std::string line;
    for (long i = 0; i < n; ++i) {
        const Point p = PointAt(i);
        line = "<trkpt lat=\"";
        AppendFixed(line, p.lat, 7);
        line += "\" lon=\"";
        AppendFixed(line, p.lon, 7);
        line += "\"><ele>";
        AppendFixed(line, p.ele, 1);
        line += "</ele><time>";
        AppendTime(line, p);
        line += "</time></trkpt>\n";
        out << line;
    }
    out << "</trkseg></trk>\n</gpx>\n";
    if (kind == "gpx-trailing")
        out << "trailing text\n";
}

void WriteKml(std::ofstream& out, long n)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document><name>Bench</name>\n"
           "<Placemark><name>Long line</name><LineString><coordinates>\n";
    std::string line;
    for (long i = 0; i < n; ++i) {
        const Point p = PointAt(i);
        line.clear();
        AppendKmlTuple(line, p);
        line += '\n';
        out << line;
    }
    out << "</coordinates></LineString></Placemark>\n</Document>\n</kml>\n";
}

// Each placemark named, described and dated, as exported waypoints are.
void WriteKmlPlacemarks(std::ofstream& out, long n)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document><name>Bench</name>\n"
           "<Folder><name>Waypoints</name>\n";
    std::string line;
    for (long i = 0; i < n; ++i) {
        const Point p = PointAt(i);
        line = "<Placemark><name>WP";
        line += std::to_string(i);
        line += "</name><description>Waypoint &amp; more</description><TimeStamp><when>";
        AppendTime(line, p);
        line += "</when></TimeStamp><Point><coordinates>";
        AppendKmlTuple(line, p);
        line += "</coordinates></Point></Placemark>\n";
        out << line;
    }
    out << "</Folder>\n</Document>\n</kml>\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: bench_make_inputs "
                     "gpx|gpx-doctype|gpx-subset|gpx-latin1|gpx-trailing|kml|kml-placemarks "
                     "FILE N\n";
        return 2;
    }
    const std::string kind = argv[1];
    const long n = std::strtol(argv[3], nullptr, 10);
    std::ofstream out(argv[2], std::ios::binary);
    if (!out || n <= 0 || (kind.rfind("gpx", 0) != 0 && kind != "kml" && kind != "kml-placemarks")) {
        std::cerr << "bench_make_inputs: bad arguments\n";
        return 2;
    }
    if (kind.rfind("gpx", 0) == 0) {
        WriteGpx(out, n, kind);
    } else if (kind == "kml") {
        WriteKml(out, n);
    } else {
        WriteKmlPlacemarks(out, n);
    }
    out.close();
    return out ? 0 : 1;
}
