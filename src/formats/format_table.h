#pragma once
// The file formats the open-file window offers, in the order of its dialog's
// filter list, the extensions that choose a reader for a dropped file, and
// the messages the window shows for reader results. Shared by the window and
// the veltrano-dump tool.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/reader.h"

namespace formats {

enum class ReaderId {
    None,  // entry 1: the reader is chosen by the file's extension
    Kml,   // KML and KMZ
    Gpx,
    Ov2,
    Itinerary,
    MapSend,
    Gpi,
    AddressBook,
    Delimited,
    Nmea,
    Sdf,
    NavigonMN6,
    NavigonMN5,
    NavigonMN4,
};

struct FileFormat {
    int Index;                     // 1-based position in the filter list
    std::string_view DisplayName;  // as the dialog lists it
    std::string_view Mask;         // "*.kmz; *.kml"
    ReaderId Reader;
};

// The twenty entries, index 1 first.
std::span<const FileFormat> FileFormats();
// The entry of a 1-based index; null outside 1 to 20.
const FileFormat* FormatAt(int index);

// The filter string of the classic dialog: "name (mask)|mask|..." for all
// twenty entries.
std::string_view ClassicFilter();

// The extension of a path, lower-cased, point included (".gpx"); empty when
// the file name has none.
std::string LowerExtension(std::string_view path);

// The entry that a lower-case extension chooses for a file opened through
// entry 1 (a dropped file); 1 when the extension chooses none (".rte" has
// three readers, the user must pick one).
int IndexForExtension(std::string_view lowerExtension);

// The reader's function, or null when that reader is not built in.
ReaderFn ReaderOf(ReaderId reader);
// "ReadKmlFile", "ReadGpxFile", ...
std::string_view ReaderName(ReaderId reader);

// The message shown after "Error, " for a reader's result; none when the
// result counts as success. `lowerExtension` matters for MapSend's
// TypeMismatch.
std::optional<std::string_view> ResultMessage(ReaderId reader, geodoc::ReaderResult result,
                                              std::string_view lowerExtension);

// The message of a read: ResultMessage, and for a failure (a result below
// 1) that the reader's row leaves without text, the nearest text of the
// table, so that no failure passes as a success. None for a success.
std::optional<std::string_view> FailureMessage(ReaderId reader, geodoc::ReaderResult result,
                                               std::string_view lowerExtension);

// The notice shown instead of reading a file whose reader entry 1 cannot
// choose: the instruction names the extension, the content is fixed.
std::string DirectOpenInstruction(std::string_view lowerExtension);
inline constexpr std::string_view DirectOpenContent =
    "This file may be processed by more than one loader, please click the \"Open\" button and "
    "select your desired file type manually, and try it again...";

}  // namespace formats
