#pragma once
// The memory a read may take. Readers that have to hold a whole document
// (the document of a KMZ archive, a KML or GPX file that cannot be
// streamed) estimate what that costs before they start, and refuse the file
// with ReaderResult::TooLarge rather than exhaust the machine.
#include <cstdint>
#include <optional>
#include <string_view>

namespace formats {

inline constexpr const char* ReadBudgetVariable = "VELTRANO_READ_BUDGET";
inline constexpr std::uint64_t DefaultReadBudget = std::uint64_t{4} << 30;

// Peak memory per byte of a document held and parsed whole: the text itself,
// the parser's nodes and the items made from them. Measured on files dense
// with placemarks and track points (about 7.9 bytes per byte for KML, 6.5
// for GPX); blank-heavy files take less.
inline constexpr std::uint64_t WholeDocumentFactor = 8;

// A budget text: a whole number of bytes, optionally followed by K, M or G
// (binary multiples, any case). None for anything else, zero included.
std::optional<std::uint64_t> ParseReadBudget(std::string_view text);

// The budget: the environment variable's value when it reads, else 4 GiB.
std::uint64_t ReadBudget();

// True when holding a document of `bytes` whole stays within the budget.
bool FitsWholeDocument(std::uint64_t bytes);

// The largest document that may be held whole (bytes).
std::uint64_t LargestWholeDocument();

}  // namespace formats
