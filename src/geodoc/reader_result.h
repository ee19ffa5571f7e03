#pragma once
// The result every file reader returns. The numbers are those the open-file
// window and the dump tool have always shown; codes from -20 down are the
// readers' own, and a few share a number (each reader uses only one meaning,
// and the format table reads the result with the reader in mind).
#include <iosfwd>

namespace geodoc {

enum class ReaderResult : int {
    Ok = 1,
    NothingLoaded = 0,
    NotFound = -1,  // no path, or no such file
    Corrupt = -2,
    UnknownFormat = -3,

    VersionNotSupported = -20,  // MapSend: not version 30, 34 or 36
    Encrypted = -20,            // GPI
    TypeNotSupported = -20,     // SDF: a TYPE other than 4, 5 or 28
    TypeMismatch = -21,         // MapSend: the file's type against its extension
    BadDateTime = -21,          // SDF: a date or time that does not exist

    // KMZ container: the archive results -1 .. -7, moved down by 20.
    InvalidZip = -21,
    KmlNotInArchive = -22,
    ZipMethodNotSupported = -23,
    KmlNoLocalHeader = -24,
    ZipUnknownHeader = -25,
    ZipDataError = -26,
    ZipCrcError = -27,

    // Text encodings of XML sources.
    CannotConvertUtf8 = -40,
    CannotConvertUtf16BigEndian = -42,
    CannotConvertUtf16LittleEndian = -43,
    CannotConvertUtf32BigEndian = -45,
    CannotConvertUtf16Pattern = -48,
    CannotConvertAnsi = -49,

    CannotOpen = -50,  // the file exists but cannot be opened or read
    TooLarge = -51,    // reading it would pass the memory budget (formats/read_budget.h)
};

// The number as dumps and scripts show it.
constexpr int ResultCode(ReaderResult result)
{
    return static_cast<int>(result);
}

// Test failures and logs show the number.
std::ostream& operator<<(std::ostream& out, ReaderResult result);

}  // namespace geodoc
