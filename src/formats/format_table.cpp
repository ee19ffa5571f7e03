/*
 * Holds the static tables behind the open-file window and the message texts for reader results.
 * Formats and ClassicFilterText list the twenty dialog entries, and Extensions maps a dropped
 * file's extension to one of them. Readers pairs each ReaderId with a name and an
 * exception-guarded function. Lookups go by 1-based index (FormatAt), by lower-case extension
 * (LowerExtension, then IndexForExtension) and by ReaderId (FindReader, used by ReaderOf and
 * ReaderName). ResultMessage checks TooLarge, then the text readers' own results, then the
 * reader's row. FailureMessage then supplies a text for every result other than Ok that the row
 * leaves without one.
 */
#include "formats/format_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>

#include "formats/aba_reader.h"
#include "formats/delimited_reader.h"
#include "formats/gpi_reader.h"
#include "formats/gpx_reader.h"
#include "formats/kml_reader.h"
#include "formats/lined_file_stream.h"
#include "formats/mapsend_reader.h"
#include "formats/navigon_reader.h"
#include "formats/nmea_reader.h"
#include "formats/ov2_reader.h"
#include "formats/sdf_reader.h"

namespace formats {
namespace {

using geodoc::ReaderResult;
using geodoc::ResultCode;

// Each Index must equal its position plus one, because FormatAt indexes by index - 1 without
// reading Index. Entry 1 has no reader: the file's extension chooses one. ".rte" appears in three
// entries with different readers.
constexpr std::array<FileFormat, 20> Formats = {{
    {1, "Please select...",
     "*.kmz; *.kml; *.gpx; *.ov2; *.itn; *.wpt; *.trk; *.gpi; *.aba; *.nmea; *.sdf; *.rte; "
     "*.storage; *.asc; *.csv",
     ReaderId::None},
    {2, "KMZ/KML files (Keyhole Markup Language)", "*.kmz; *.kml", ReaderId::Kml},
    {3, "KMZ files (Keyhole Markup Language)", "*.kmz", ReaderId::Kml},
    {4, "KML files (Keyhole Markup Language)", "*.kml", ReaderId::Kml},
    {5, "GPS exchange format", "*.gpx", ReaderId::Gpx},
    {6, "TomTom Navigator overlay", "*.ov2", ReaderId::Ov2},
    {7, "TomTom Navigator itinerary", "*.itn", ReaderId::Itinerary},
    {8, "Magellan MapSend files", "*.wpt; *.trk", ReaderId::MapSend},
    {9, "Magellan MapSend Waypoint/Route files", "*.wpt", ReaderId::MapSend},
    {10, "Magellan MapSend Track files", "*.trk", ReaderId::MapSend},
    {11, "Garmin Point of Interest (non encrypted files only)", "*.gpi", ReaderId::Gpi},
    {12, "Palm Address Book files", "*.aba", ReaderId::AddressBook},
    {13, "NMEA 0183 sentences files", "*.nmea", ReaderId::Nmea},
    {14, "SUUNTO Data files", "*.sdf", ReaderId::Sdf},
    {15, "Navigon MN6 files", "*.rte", ReaderId::NavigonMN6},
    {16, "Navigon MN6 storage files", "*.storage", ReaderId::NavigonMN6},
    {17, "Navigon MN5 files", "*.rte", ReaderId::NavigonMN5},
    {18, "Navigon MN4 files", "*.rte", ReaderId::NavigonMN4},
    {19, "iGO (comma delimited)", "*.asc", ReaderId::Delimited},
    {20, "Garmin POI, Magellan POI, Route66, Navman (comma delim.)", "*.csv", ReaderId::Delimited},
}};

// This lists the same twenty entries in the same order as Formats, but it is written out by hand
// and its labels do not all match DisplayName. Any change to Formats must be repeated here.
constexpr std::string_view ClassicFilterText =
    "Please select...|*.kmz; *.kml; *.gpx; *.ov2; *.itn; *.wpt; *.trk; *.gpi; *.aba; *.nmea; "
    "*.sdf; *.rte; *.storage; *.asc; *.csv|"
    "KMZ/KML files (Keyhole Markup Language)(*.kmz; *.kml)|*.kmz; *.kml|"
    "KMZ files (Keyhole Markup Language)(*.kmz)|*.kmz|"
    "KML files (Keyhole Markup Language)(*.kml)|*.kml|"
    "GPS exchange format (*.gpx)|*.gpx|"
    "TomTom Navigator overlay (*.ov2)|*.ov2|"
    "TomTom Navigator itinerary (*.itn)|*.itn|"
    "Magellan MapSend files (*.wpt; *.trk)|*.wpt; *.trk|"
    "Magellan MapSend Waypoint/Route files (*.wpt)|*.wpt|"
    "Magellan MapSend Track files (*.trk)|*.trk|"
    "Garmin Point of Interest (non encrypted only)(*.gpi)|*.gpi|"
    "Palm Address Book files (*.aba)|*.aba|"
    "NMEA 0183 sentences files (*.nmea)|*.nmea|"
    "SUUNTO Data files (*.sdf)|*.sdf|"
    "Navigon MN6 files (*.rte)|*.rte|"
    "Navigon MN6 storage files (*.storage)|*.storage|"
    "Navigon MN5 files (*.rte)|*.rte|"
    "Navigon MN4 files (*.rte)|*.rte|"
    "iGO (comma delimited)(*.asc)|*.asc|"
    "Garmin POI, Magellan POI, Route66, Navman (comma delim.)(*.csv)|*.csv";

struct ExtensionEntry {
    std::string_view extension;
    int index;
};

// Only lower-case keys, so callers pass LowerExtension's result. ".kmz" and ".kml" choose entries
// 3 and 4 rather than the combined entry 2, and ".wpt" chooses 9 rather than 8. ".rte" is absent
// on purpose to let IndexForExtension fall back to 1.
constexpr ExtensionEntry Extensions[] = {
    {".kmz", 3},  {".kml", 4},  {".gpx", 5},   {".ov2", 6},  {".itn", 7},      {".wpt", 9},  {".trk", 10},
    {".gpi", 11}, {".aba", 12}, {".nmea", 13}, {".sdf", 14}, {".storage", 16}, {".asc", 19}, {".csv", 20},
};

struct ReaderEntry {
    ReaderId id;
    std::string_view name;
    ReaderFn function;  // null until the reader is built in
};

// A reader as the window and the dump tool run it: a failure the reader
// did not foresee (a parser's or the library's exception) is a corrupt file,
// never a raw library text in front of the user.
template <ReaderFn Reader>
ReaderResult Guarded(const std::string& path, geodoc::ReadTarget& target)
{
    // Only exceptions derived from std::exception are turned into Corrupt; anything else still
    // propagates. Each Reader gives a distinct function with ReaderFn's signature, which is what
    // lets the Readers table be constexpr.
    try {
        return Reader(path, target);
    } catch (const std::exception&) {
        return ReaderResult::Corrupt;
    }
}

// One line per reader: put the function in when the reader exists.
constexpr ReaderEntry Readers[] = {
    {ReaderId::Kml, "ReadKmlFile", Guarded<ReadKmlFile>},
    {ReaderId::Gpx, "ReadGpxFile", Guarded<ReadGpxFile>},
    {ReaderId::Ov2, "ReadOv2File", Guarded<ReadOv2File>},
    {ReaderId::Itinerary, "ReadItineraryFile", Guarded<ReadItineraryFile>},
    {ReaderId::MapSend, "ReadMapSendFile", Guarded<ReadMapSendFile>},
    {ReaderId::Gpi, "ReadGpiFile", Guarded<ReadGpiFile>},
    {ReaderId::AddressBook, "ReadAbaFile", Guarded<ReadAbaFile>},
    {ReaderId::Delimited, "ReadDelimitedFile", Guarded<ReadDelimitedFile>},
    {ReaderId::Nmea, "ReadNmeaFile", Guarded<ReadNmeaFile>},
    {ReaderId::Sdf, "ReadSdfFile", Guarded<ReadSdfFile>},
    {ReaderId::NavigonMN6, "ReadNavigonMN6File", Guarded<ReadNavigonMN6File>},
    {ReaderId::NavigonMN5, "ReadNavigonMN5File", Guarded<ReadNavigonMN5File>},
    {ReaderId::NavigonMN4, "ReadNavigonMN4File", Guarded<ReadNavigonMN4File>},
};

// A linear search over the reader rows. ReaderId::None has no row, so it yields null here, a null
// ReaderOf and an empty ReaderName.
const ReaderEntry* FindReader(ReaderId id)
{
    const auto it = std::find_if(std::begin(Readers), std::end(Readers),
                                 [id](const ReaderEntry& e) { return e.id == id; });
    return it == std::end(Readers) ? nullptr : &*it;
}

// KML maps every listed result itself, including ZIP and encoding failures. Any result not listed,
// Ok among them, gets no text here.
std::optional<std::string_view> KmlMessage(ReaderResult result)
{
    switch (result) {
        case ReaderResult::NothingLoaded:
            return "Error loading file";
        case ReaderResult::NotFound:
            return "File not found";
        case ReaderResult::Corrupt:
            return "File invalid or corrupt";
        case ReaderResult::UnknownFormat:
            return "Unknown file format";
        case ReaderResult::InvalidZip:
            return "Invalid ZIP file";
        case ReaderResult::KmlNotInArchive:
        case ReaderResult::KmlNoLocalHeader:
            return "KML file not found";
        case ReaderResult::ZipMethodNotSupported:
            return "KMZ compression method not supported";
        case ReaderResult::ZipUnknownHeader:
            return "KMZ unknown header";
        case ReaderResult::ZipDataError:
            return "KMZ data error";
        case ReaderResult::ZipCrcError:
            return "KMZ CRC error";
        case ReaderResult::CannotConvertUtf8:
            return "Cannot convert UTF-8";
        case ReaderResult::CannotConvertUtf16BigEndian:
            return "Cannot convert UTF-16 Big Endian";
        case ReaderResult::CannotConvertUtf16LittleEndian:
            return "Cannot convert UTF-16 Little Endian";
        case ReaderResult::CannotConvertUtf32BigEndian:
            return "Cannot convert UTF-32 Big Endian";
        case ReaderResult::CannotConvertUtf16Pattern:
            return "Cannot convert UTF-16 Little Endian format";
        case ReaderResult::CannotConvertAnsi:
            return "Cannot convert to ANSI format";
        case ReaderResult::CannotOpen:
            return "Cannot open source file";
        default:
            return std::nullopt;
    }
}

// The messages every other reader shares. A reader maps the common results
// from NothingLoaded down to `lowestMapped` (its row of the table); lower
// ones that it does not map itself count as success. Corrupt is mapped for
// every reader: it is also the result of a failure the reader did not
// foresee.
std::optional<std::string_view> CommonMessage(ReaderResult result, ReaderResult lowestMapped)
{
    // Codes are compared numerically. With lowestMapped NotFound (-1), NothingLoaded (0) is mapped
    // to "Cannot load file", while CannotOpen (-50) falls below the cut and returns none. Ok (1)
    // passes the cut but reaches the default and also returns none. Corrupt is exempt from the
    // cut, so a guarded exception always gets its text.
    if (ResultCode(result) < ResultCode(lowestMapped) && result != ReaderResult::Corrupt)
        return std::nullopt;
    switch (result) {
        case ReaderResult::NothingLoaded:
            return "Cannot load file";
        case ReaderResult::NotFound:
            return "File not found";
        case ReaderResult::Corrupt:
            return "File invalid or corrupt";
        case ReaderResult::UnknownFormat:
            return "Unknown file format";
        default:
            return std::nullopt;
    }
}

// The text readers' results beyond the common ones.
std::optional<std::string_view> TextReaderMessage(ReaderId reader, ReaderResult result)
{
    // CannotOpen has the same text for every text reader; BadDateTime is only given a text for
    // SDF.
    if (result == ReaderResult::CannotOpen)
        return "Cannot open source file";
    if (reader == ReaderId::Sdf && result == ReaderResult::BadDateTime)
        return "Invalid date or time";
    return std::nullopt;
}

}  // namespace

std::span<const FileFormat> FileFormats()
{
    return Formats;
}

const FileFormat* FormatAt(int index)
{
    // Indexes 0 and 21 both give null.
    if (index < 1 || index > static_cast<int>(Formats.size()))
        return nullptr;
    return &Formats[static_cast<std::size_t>(index - 1)];
}

std::string_view ClassicFilter()
{
    return ClassicFilterText;
}

std::string LowerExtension(std::string_view path)
{
    // Only '/' separates directories here. The dot is searched in the file name alone, so
    // "/data.v2/track" gives an empty extension. "/data/My.Trip.GPX" gives ".gpx", and ".hidden"
    // gives ".hidden".
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot));
    // The lambda takes unsigned char because std::tolower is undefined for negative char values
    // other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

int IndexForExtension(std::string_view lowerExtension)
{
    for (const ExtensionEntry& e : Extensions)
        if (e.extension == lowerExtension)
            return e.index;
    // Unknown extensions, ".rte" and an empty extension all give entry 1. The caller then shows
    // DirectOpenInstruction rather than guessing a reader.
    return 1;
}

ReaderFn ReaderOf(ReaderId reader)
{
    const ReaderEntry* entry = FindReader(reader);
    // Null both for ReaderId::None and for an entry whose function is null.
    return entry ? entry->function : nullptr;
}

std::string_view ReaderName(ReaderId reader)
{
    const ReaderEntry* entry = FindReader(reader);
    return entry ? entry->name : std::string_view();
}

std::optional<std::string_view> ResultMessage(ReaderId reader, ReaderResult result,
                                              std::string_view lowerExtension)
{
    // Any reader may refuse a file that needs more memory than it may take.
    if (result == ReaderResult::TooLarge)
        return "File too large";
    // The text readers' own results are tried first. When TextReaderMessage has no text, the
    // reader still reaches its row in the second switch, so the Navigon and SDF readers appear in
    // both switches.
    switch (reader) {
        case ReaderId::Itinerary:
        case ReaderId::Delimited:
        case ReaderId::Nmea:
        case ReaderId::Sdf:
        case ReaderId::NavigonMN6:
        case ReaderId::NavigonMN5:
        case ReaderId::NavigonMN4:
            if (const auto message = TextReaderMessage(reader, result))
                return message;
            break;
        default:
            break;
    }
    switch (reader) {
        case ReaderId::Kml:
            return KmlMessage(result);
        case ReaderId::Gpx:
            return CommonMessage(result, ReaderResult::UnknownFormat);
        case ReaderId::Ov2:
        case ReaderId::NavigonMN6:
        case ReaderId::NavigonMN5:
        case ReaderId::NavigonMN4:
            return CommonMessage(result, ReaderResult::Corrupt);
        // An address book of another kind is reported like a GPX file of
        // another kind, rather than passing as a read that loaded nothing.
        case ReaderId::AddressBook:
            return CommonMessage(result, ReaderResult::UnknownFormat);
        case ReaderId::Itinerary:
        case ReaderId::Nmea:
        case ReaderId::Delimited:
            return CommonMessage(result, ReaderResult::NotFound);
        case ReaderId::MapSend:
            if (result == ReaderResult::VersionNotSupported)
                return "File version not supported";
            // A type mismatch only has a text for ".wpt" and ".trk". Any other extension returns
            // none here, and FailureMessage then reports "Unknown file format".
            if (result == ReaderResult::TypeMismatch) {
                if (lowerExtension == ".wpt")
                    return "File type mismatch (Waypoint/Route expected)";
                if (lowerExtension == ".trk")
                    return "File type mismatch (Track expected)";
                return std::nullopt;
            }
            return CommonMessage(result, ReaderResult::UnknownFormat);
        case ReaderId::Gpi:
            if (result == ReaderResult::Encrypted)
                return "Encrypted file";
            return CommonMessage(result, ReaderResult::UnknownFormat);
        case ReaderId::Sdf:
            if (result == ReaderResult::TypeNotSupported)
                return "File type not supported";
            return CommonMessage(result, ReaderResult::Corrupt);
        // Entry 1 has no row. FailureMessage still turns any failure of it into a text, for
        // example NotFound into "File not found".
        case ReaderId::None:
            break;
    }
    return std::nullopt;
}

std::optional<std::string_view> FailureMessage(ReaderId reader, ReaderResult result,
                                               std::string_view lowerExtension)
{
    if (const auto message = ResultMessage(reader, result, lowerExtension))
        return message;
    // Reached only when the reader's row gave no text. Ok stays silent. Any other result, such as
    // MapSend's TypeMismatch for a ".gpx" path, falls to "Unknown file format", so no failure is
    // shown as a success.
    switch (result) {
        case ReaderResult::Ok:
            return std::nullopt;
        case ReaderResult::NothingLoaded:
            return reader == ReaderId::Kml ? "Error loading file" : "Cannot load file";
        case ReaderResult::NotFound:
            return "File not found";
        case ReaderResult::Corrupt:
            return "File invalid or corrupt";
        default:
            return "Unknown file format";
    }
}

// Example: ".rte" gives Direct Open is not supported for ".rte" files.
std::string DirectOpenInstruction(std::string_view lowerExtension)
{
    return "Direct Open is not supported for \"" + std::string(lowerExtension) + "\" files";
}

}  // namespace formats
