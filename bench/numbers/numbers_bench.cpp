// The general number format of the readers (util::FormatGeneral) against the
// same text made from the C library's "%.*e" digits, the way it was made
// before; values as the readers format them: float degrees (NMEA),
// semicircles (GPI) and double degrees (MapSend, address books).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "util/number_text.h"

namespace {

// Rebuilds the general format from the 15 significant digits of "%.*e": sign, digits without
// trailing zeros, then plain or E notation by the exponent. Example: 47.5 gives "4.75…e+01",
// exponent 1, digits "475", two integer digits, so "47.5".
std::string SnprintfGeneral(double value, int precision)
{
    // Zero is answered at once; it would otherwise reach the small-value test below and come out
    // as "0E0".
    if (value == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    const std::string sci(buf);
    const auto ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] >= '0' && sci[i] <= '9')
            digits += sci[i];
    // One digit is always kept, so digits[0] exists for the E form.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    // Exponents of at least the precision, and magnitudes under 0.00001, take the E form with an
    // unpadded exponent, e.g. 0.000001 becomes "1E-6".
    if (exponent >= precision || std::fabs(value) < 0.00001) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        return out + 'E' + std::to_string(exponent);
    }
    // Example: 0.00123 has exponent -3, so two zeros follow "0." before "123".
    if (exponent < 0)
        return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto intDigits = static_cast<std::size_t>(exponent + 1);
    // Whole numbers with trailing zeros get them back: 1200 has digits "12" and four integer
    // digits, giving "1200".
    if (digits.size() <= intDigits)
        return out + digits + std::string(intDigits - digits.size(), '0');
    return out + digits.substr(0, intDigits) + '.' + digits.substr(intDigits);
}

std::vector<double> Values(int kind)
{
    // A fixed seed gives every benchmark and argument the same 100,000 values.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> degrees(-180.0, 180.0);
    std::uniform_int_distribution<std::int32_t> semicircles(INT32_MIN, INT32_MAX);
    std::vector<double> values(100000);
    for (double& v : values) {
        if (kind == 0)
            v = static_cast<float>(degrees(random));
        else if (kind == 1)
            v = semicircles(random) * 180.0 / 2147483648.0;
        else
            v = degrees(random);
    }
    return values;
}

void BM_FormatGeneralBuffer(benchmark::State& state)
{
    const std::vector<double> values = Values(static_cast<int>(state.range(0)));
    // The one buffer is reused for every value of every iteration.
    util::GeneralText buffer;
    for (auto _ : state)
        for (const double v : values)
            benchmark::DoNotOptimize(util::FormatGeneral(v, buffer).size());
    // Items count values formatted, so the rate is per value.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_FormatGeneralString(benchmark::State& state)
{
    const std::vector<double> values = Values(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const double v : values)
            benchmark::DoNotOptimize(util::FormatGeneral(v).size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_SnprintfGeneral(benchmark::State& state)
{
    const std::vector<double> values = Values(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const double v : values)
            benchmark::DoNotOptimize(SnprintfGeneral(v, 15).size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// Argument: 0 float degrees, 1 semicircles, 2 double degrees.
BENCHMARK(BM_FormatGeneralBuffer)->DenseRange(0, 2);
BENCHMARK(BM_FormatGeneralString)->DenseRange(0, 2);
BENCHMARK(BM_SnprintfGeneral)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
