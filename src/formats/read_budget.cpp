/*
 * Reads a byte budget from an environment variable: a decimal count with an optional k, m or g
 * suffix (powers of 1024), with a default when unset or invalid. The largest whole document is
 * that budget divided by a factor.
 */
#include "formats/read_budget.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace formats {

std::optional<std::uint64_t> ParseReadBudget(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // No digits leaves end at the start; a leading sign or blank, or a value beyond 64 bits, fails
    // too.
    if (ec != std::errc() || end == text.data())
        return std::nullopt;
    std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    int shift = 0;
    // Only one suffix letter may follow: "4K" gives 4 << 10 = 4096.
    if (rest.size() == 1) {
        switch (rest.front()) {
            case 'k':
            case 'K':
                shift = 10;
                break;
            case 'm':
            case 'M':
                shift = 20;
                break;
            case 'g':
            case 'G':
                shift = 30;
                break;
            default:
                return std::nullopt;
        }
    } else if (!rest.empty()) {
        return std::nullopt;
    }
    // Zero is refused, and the bound keeps the shift from losing high bits: with "G", values above
    // 2^34 - 1 fail.
    if (value == 0 || value > (std::numeric_limits<std::uint64_t>::max() >> shift))
        return std::nullopt;
    return value << shift;
}

std::uint64_t ReadBudget()
{
    const char* text = std::getenv(ReadBudgetVariable);
    const std::optional<std::uint64_t> budget = text ? ParseReadBudget(text) : std::nullopt;
    return budget.value_or(DefaultReadBudget);
}

std::uint64_t LargestWholeDocument()
{
    // The budget is read from the environment again on each call.
    return ReadBudget() / WholeDocumentFactor;
}

bool FitsWholeDocument(std::uint64_t bytes)
{
    return bytes <= LargestWholeDocument();
}

}  // namespace formats
