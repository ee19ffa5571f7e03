/*
 * Checks the table of file formats behind opening files: its twenty entries and their one-based
 * lookup, the classic "name|mask" filter text built from the same entries, how a file's lowercased
 * extension picks an entry, and how each reader's result codes turn into messages. The tests go
 * only through the public lookups, so the order of the entries is part of what they fix. Index 1
 * is what any extension gets when no entry claims it.
 */
#include "formats/format_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formats {
namespace {

// Splits at every separator and keeps empty pieces, so "a||b" gives "a", "", "b" and an empty text
// gives one empty piece. There is always one more piece than there are separators.
std::vector<std::string> Split(std::string_view text, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        // On the last pass end is npos, so end - start wraps to a huge count and substr takes the
        // rest of the text as the final piece.
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

TEST(FormatTable, ListsTwentyEntriesInDialogOrder)
{
    const auto formats = FileFormats();
    ASSERT_EQ(formats.size(), 20u);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // Index is one-based and equals the position plus one. The pointer check only holds if
        // FormatAt points into the very storage that FileFormats exposes.
        EXPECT_EQ(formats[i].Index, static_cast<int>(i + 1));
        EXPECT_EQ(FormatAt(static_cast<int>(i + 1)), &formats[i]);
        if (formats[i].Reader != ReaderId::None) {
            // An entry without a reader, such as entry 1, needs no reader name. Every other entry
            // must have one, because the messages below print it.
            EXPECT_FALSE(ReaderName(formats[i].Reader).empty()) << formats[i].DisplayName;
        }
    }
    // Indexes outside 1..20 give null rather than throwing.
    EXPECT_EQ(FormatAt(0), nullptr);
    EXPECT_EQ(FormatAt(21), nullptr);
    EXPECT_EQ(FormatAt(1)->Reader, ReaderId::None);
    EXPECT_EQ(FormatAt(3)->Reader, ReaderId::Kml);
    EXPECT_EQ(FormatAt(16)->Reader, ReaderId::NavigonMN6);
    EXPECT_EQ(FormatAt(17)->DisplayName, "Navigon MN5 files");
    EXPECT_EQ(FormatAt(20)->Mask, "*.csv");
    EXPECT_EQ(ReaderName(ReaderId::AddressBook), "ReadAbaFile");
    EXPECT_EQ(ReaderName(ReaderId::NavigonMN4), "ReadNavigonMN4File");
}

TEST(FormatTable, ClassicFilterHasTheSameEntries)
{
    // Twenty entries give 40 pieces, label then mask for each, with no separator after the last
    // mask.
    const std::vector<std::string> parts = Split(ClassicFilter(), '|');
    ASSERT_EQ(parts.size(), 40u);
    for (std::size_t i = 0; i < 20; ++i) {
        const FileFormat& f = FileFormats()[i];
        EXPECT_EQ(parts[2 * i + 1], f.Mask);
        if (i == 0) {
            // The first entry's label is its bare display name, with no mask appended.
            EXPECT_EQ(parts[0], f.DisplayName);
            continue;
        }
        // "name (mask)" or "name(mask)"; the GPI name differs.
        const std::string& name = parts[2 * i];
        // Every other label ends in "(mask)". For mask "*.csv" that is the last 5 + 2 = 7
        // characters, "(*.csv)".
        EXPECT_EQ(name.substr(name.size() - f.Mask.size() - 2), "(" + std::string(f.Mask) + ")");
        if (f.Reader != ReaderId::Gpi) {
            // rfind searching from 0 returns 0 only when the label starts with the display name,
            // so this is a prefix test.
            EXPECT_EQ(name.rfind(std::string(f.DisplayName), 0), 0u) << name;
        }
    }
    // parts[20] is the label of the eleventh entry (i = 10), the one that ".gpi" selects below.
    EXPECT_EQ(parts[20], "Garmin Point of Interest (non encrypted only)(*.gpi)");
}

TEST(FormatTable, ExtensionsChooseTheReaderOfADroppedFile)
{
    struct Case {
        const char* path;
        const char* extension;
        int index;
    };
    // Only the part after the last dot of the file name counts, lowercased. "archive.tar.GZ" gives
    // ".gz", the dot in "/data.d/" yields no extension for "README", and "/data/.hidden" takes the
    // whole name. Unclaimed extensions, and ".rte" which several entries share, fall back to index
    // 1.
    const Case cases[] = {
        {"/data/a.kmz", ".kmz", 3},
        {"/data/a.kml", ".kml", 4},
        {"/data/TRACK.GPX", ".gpx", 5},
        {"a.ov2", ".ov2", 6},
        {"a.itn", ".itn", 7},
        {"a.Wpt", ".wpt", 9},
        {"a.trk", ".trk", 10},
        {"a.gpi", ".gpi", 11},
        {"a.aba", ".aba", 12},
        {"a.nmea", ".nmea", 13},
        {"a.sdf", ".sdf", 14},
        {"a.storage", ".storage", 16},
        {"a.asc", ".asc", 19},
        {"a.csv", ".csv", 20},
        {"/data/route.rte", ".rte", 1},
        {"notes.txt", ".txt", 1},
        {"archive.tar.GZ", ".gz", 1},
        {"/data.d/README", "", 1},
        {"/data/.hidden", ".hidden", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LowerExtension(c.path), c.extension) << c.path;
        // The index is looked up from the normalised extension, so case in the path cannot change
        // the entry it chooses.
        EXPECT_EQ(IndexForExtension(LowerExtension(c.path)), c.index) << c.path;
    }
}

TEST(FormatTable, MapsResultsToMessagesPerReader)
{
    struct Case {
        ReaderId reader;
        int result;
        const char* extension;
        const char* message;  // null: counts as success
    };
    // A null message means the code counts as success for that reader. Whether it does can depend
    // on the extension. For Kml, -20 is accepted with ".kmz", while the nearby codes name ZIP
    // errors. For MapSend, -21 has different texts for ".wpt" and ".trk" and no message for
    // ".dat".
    const Case cases[] = {
        {ReaderId::Kml, 1, ".kml", nullptr},
        {ReaderId::Kml, 0, ".kml", "Error loading file"},
        {ReaderId::Kml, -1, ".kml", "File not found"},
        {ReaderId::Kml, -2, ".kml", "File invalid or corrupt"},
        {ReaderId::Kml, -3, ".kml", "Unknown file format"},
        {ReaderId::Kml, -20, ".kmz", nullptr},
        {ReaderId::Kml, -21, ".kmz", "Invalid ZIP file"},
        {ReaderId::Kml, -22, ".kmz", "KML file not found"},
        {ReaderId::Kml, -23, ".kmz", "KMZ compression method not supported"},
        {ReaderId::Kml, -24, ".kmz", "KML file not found"},
        {ReaderId::Kml, -25, ".kmz", "KMZ unknown header"},
        {ReaderId::Kml, -26, ".kmz", "KMZ data error"},
        {ReaderId::Kml, -27, ".kmz", "KMZ CRC error"},
        {ReaderId::Kml, -40, ".kml", "Cannot convert UTF-8"},
        {ReaderId::Kml, -41, ".kml", nullptr},
        {ReaderId::Kml, -42, ".kml", "Cannot convert UTF-16 Big Endian"},
        {ReaderId::Kml, -43, ".kml", "Cannot convert UTF-16 Little Endian"},
        {ReaderId::Kml, -45, ".kml", "Cannot convert UTF-32 Big Endian"},
        {ReaderId::Kml, -48, ".kml", "Cannot convert UTF-16 Little Endian format"},
        {ReaderId::Kml, -49, ".kml", "Cannot convert to ANSI format"},
        {ReaderId::Kml, -50, ".kml", "Cannot open source file"},
        {ReaderId::Gpx, 0, ".gpx", "Cannot load file"},
        {ReaderId::Gpx, -3, ".gpx", "Unknown file format"},
        {ReaderId::Gpx, -4, ".gpx", nullptr},
        {ReaderId::Gpx, 2, ".gpx", nullptr},
        {ReaderId::Ov2, -2, ".ov2", "File invalid or corrupt"},
        {ReaderId::Ov2, -3, ".ov2", nullptr},
        {ReaderId::Itinerary, -1, ".itn", "File not found"},
        {ReaderId::Itinerary, -2, ".itn", "File invalid or corrupt"},
        {ReaderId::MapSend, -3, ".wpt", "Unknown file format"},
        {ReaderId::MapSend, -20, ".wpt", "File version not supported"},
        {ReaderId::MapSend, -21, ".wpt", "File type mismatch (Waypoint/Route expected)"},
        {ReaderId::MapSend, -21, ".trk", "File type mismatch (Track expected)"},
        {ReaderId::MapSend, -21, ".dat", nullptr},
        {ReaderId::Gpi, -20, ".gpi", "Encrypted file"},
        {ReaderId::Gpi, -3, ".gpi", "Unknown file format"},
        {ReaderId::AddressBook, -2, ".aba", "File invalid or corrupt"},
        {ReaderId::AddressBook, -3, ".aba", "Unknown file format"},
        {ReaderId::Nmea, 0, ".nmea", "Cannot load file"},
        {ReaderId::Nmea, -2, ".nmea", "File invalid or corrupt"},
        {ReaderId::Sdf, -20, ".sdf", "File type not supported"},
        {ReaderId::Sdf, -3, ".sdf", nullptr},
        {ReaderId::NavigonMN5, -2, ".rte", "File invalid or corrupt"},
        {ReaderId::NavigonMN4, -20, ".rte", nullptr},
        {ReaderId::Delimited, 0, ".csv", "Cannot load file"},
        {ReaderId::Delimited, -2, ".csv", "File invalid or corrupt"},
    };
    for (const Case& c : cases) {
        const auto message =
            ResultMessage(c.reader, static_cast<geodoc::ReaderResult>(c.result), c.extension);
        // An expected text must match exactly. Otherwise no message may come back at all.
        if (c.message) {
            EXPECT_EQ(message, std::optional<std::string_view>(c.message))
                << ReaderName(c.reader) << " " << c.result;
        } else {
            EXPECT_FALSE(message) << ReaderName(c.reader) << " " << c.result << ": " << *message;
        }
    }
}

TEST(FormatTable, DirectOpenNoticeNamesTheExtension)
{
    // The extension is quoted inside the instruction text.
    EXPECT_EQ(DirectOpenInstruction(".rte"), "Direct Open is not supported for \".rte\" files");
    // Only the start of the longer notice is fixed, so its wording can change after the first 40
    // characters.
    EXPECT_EQ(DirectOpenContent.substr(0, 40), "This file may be processed by more than ");
}

}  // namespace
}  // namespace formats
