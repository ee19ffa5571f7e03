// Writes an NMEA log of N fixes, each a GPRMC and a GPGGA sentence with
// valid checksums and CR LF line ends (LF alone with "lf"), one second and
// about 3 m apart.
//
//   bench_txtfmt_make_nmea FILE N [lf]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// "$" + body + "*hh" + the line end.
void AppendSentence(std::string& out, const char* body, const char* lineEnd)
{
    unsigned sum = 0;
    for (const char* c = body; *c; ++c)
        sum ^= static_cast<unsigned char>(*c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    out += '$';
    out += body;
    out += tail;
    out += lineEnd;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "lf")) {
        std::cerr << "usage: bench_txtfmt_make_nmea FILE N [lf]\n";
        return 2;
    }
    const char* const lineEnd = argc == 4 ? "\n" : "\r\n";
    std::ofstream file(argv[1], std::ios::binary);
    const long fixes = std::atol(argv[2]);
    std::string block;
    char body[128];
    for (long i = 0; i < fixes; ++i) {
        // 0.001 minutes (1.7e-5 degrees) a step on both axes: no two fixes
        // share a position to five decimals. The latitude starts again every
        // 3 million fixes, before it would pass 80 degrees; the longitude
        // stays within 180 degrees up to 10 million fixes.
        const double latMinutes = 30 * 60 + static_cast<double>(i % 3000000) * 0.001;
        const double lonMinutes = 10 * 60 + static_cast<double>(i) * 0.001;
        const int latDegrees = static_cast<int>(latMinutes / 60);
        const int lonDegrees = static_cast<int>(lonMinutes / 60);
        const long second = i % 86400;
        const long day = i / 86400;
        const int hh = static_cast<int>(second / 3600);
        const int mm = static_cast<int>(second / 60 % 60);
        const int ss = static_cast<int>(second % 60);
        const int dd = static_cast<int>(1 + day % 28);
        const int mo = static_cast<int>(1 + day / 28 % 12);
        std::snprintf(body, sizeof body,
                      "GPRMC,%02d%02d%02d,A,%02d%07.4f,N,%03d%07.4f,E,022.4,084.4,%02d%02d09,003.1,W", hh, mm,
                      ss, latDegrees, latMinutes - latDegrees * 60, lonDegrees, lonMinutes - lonDegrees * 60,
                      dd, mo);
        AppendSentence(block, body, lineEnd);
        std::snprintf(body, sizeof body,
                      "GPGGA,%02d%02d%02d,%02d%07.4f,N,%03d%07.4f,E,1,08,0.9,%.1f,M,46.9,M,,", hh, mm, ss,
                      latDegrees, latMinutes - latDegrees * 60, lonDegrees, lonMinutes - lonDegrees * 60,
                      400.0 + static_cast<double>(i % 1000) * 0.1);
        AppendSentence(block, body, lineEnd);
        if (block.size() > (1u << 20)) {
            file << block;
            block.clear();
        }
    }
    file << block;
    return file ? 0 : 1;
}
