#pragma once
// Garmin Point of Interest files (.gpi) that are not encrypted: every POI
// record gives a waypoint with its name, description and position; all other
// content is stepped over. The reader follows the record structure of the
// file; what it relies on (all numbers little-endian):
//
// Records. Every record is a 2-byte type, 2-byte flags and a 4-byte length,
// then its own fields. With flag 0x0008 a 4-byte main length stands between
// the length and the own fields: the own fields take the main length and the
// nested records after them the rest of the length. The length does not
// count the main-length word (so GPSBabel and other public readers read real
// files, and so GPSBabel writes them): such a record takes 12 bytes plus its
// length. Without the flag the length is the record's own fields. Every
// length is checked against its enclosing record and the file: a record that
// runs past the record it stands in is damage (the rest of that record is
// left), one that runs past the end of the file where its parent does too
// means the file ended early (what was read whole is kept). A record whose
// main length exceeds its length is damage and stepped over by its length.
// Nesting deeper than 32 levels is damage and stepped over.
//
// Headers. The file header record (type 0) starts the file; "GRMREC00" or
// "GRMREC01" (both plain) stands at offset 8, or at offset 12 when the
// header record has flag 0x0008 (its main-length word stands at 8); those 8
// bytes are FileInfo.InternalType. Its own fields are the signature, a 4-byte
// creation time and, in some producers' versions, a 2-byte code page; any
// nested records it holds are read like those that follow it. The "POI"
// header (type 1: "POI", three zero bytes, a 2-character version, the 2-byte
// code page at offset 8, ...) follows; its length varies between producers
// and it is stepped over by that length.
//
// Code page. The code page of the "POI" header when it is a Windows code page
// (874, 932, 936, 949, 950, 1250 to 1258) or 65001; else that of the file
// header by the same test; else 1252. Texts are UTF-8 under 65001 (ill-formed
// sequences repaired) and Windows-1252 under every other code page.
//
// POIs. A POI (type 2) may stand at any level outside a POI: at the top, in
// POI groups (type 9) and areas (type 8) as deep as they nest. Its own fields
// are the position (latitude and longitude, signed 32-bit semicircles), 3
// bytes and the name as a string list: a 4-byte length, then entries of a
// 2-byte language code, a 2-byte text length and the text. The name is the
// entry in the user's language when there is one, else the English ("EN")
// one, else the first; codes are compared without regard to case. A POI
// whose own fields do not hold their position and name gives no waypoint.
// Its nested comments (type 10: a string list) and descriptions (type 14: a
// string list, as it stands or after one leading byte, as POI Loader writes
// it; the plain length-prefixed text of some versions is not read) give its
// description, chosen by language like the name: the last description, then
// CR LF and the last comment when it has both. All other nested records are
// stepped over.
//
// Containers. An area's own fields (bounds and more) are stepped over and its
// nested records read. A POI group's own fields are its name (a string list)
// followed, in files of POI Loader and GPSBabel, by its areas: the rest of
// its own fields is read as records when their lengths chain from record to
// record to the end of those fields (or to the end of a cut file), and is
// stepped over otherwise; its nested records (categories, bitmaps, ...) are
// read as well. Records of every other type are stepped over by their
// length, and at the top level an end record (type 0xFFFF) ends the read.
//
// Encrypted files. A file is "Encrypted file" when the first record after
// the headers (after the file header's own fields, and after the "POI"
// header when that comes next) does not look like a record: its type is
// above 0xFF and not 0xFFFF, its flags are other than 0 and 0x0008, or its
// main length exceeds its length. Obfuscated bytes fail that almost always;
// a plain file, even one cut short, passes it; a file that passes is read.
#include <string>
#include <string_view>

#include "geodoc/geo_document.h"

namespace formats {

// 1 read (warnings tell when the file ended early or is damaged: the items
// read whole before are kept; a file read whole gets none); -1 no path or no
// such file; -2 a file header record whose own fields cannot hold its
// signature or exceed its length; -3 no GPI signature; -20 an encrypted GPI
// (above); 0 the file cannot be opened. Names and texts are chosen in the
// user's language (UserLanguage).
geodoc::ReaderResult ReadGpiFile(const std::string& path, geodoc::ReadTarget& target);
// The same with the texts chosen in `language`, a two-letter code ("DE");
// empty for none (English, else the first text).
geodoc::ReaderResult ReadGpiFile(const std::string& path, geodoc::ReadTarget& target,
                                 std::string_view language);

// The user's language as a two-letter code in capitals ("DE"), from the
// locale environment as gettext reads it: LANGUAGE (the first entry of its
// colon-separated list) unless the locale is "C" or "POSIX" or unset, then
// the locale: the first set one of LC_ALL, LC_MESSAGES and LANG. Empty when
// none gives a code of two letters ("de_DE.UTF-8" gives "DE", "C" none).
std::string UserLanguage();
// The same from the values of those variables (empty for unset).
std::string UserLanguageFrom(std::string_view language, std::string_view lcAll, std::string_view lcMessages,
                             std::string_view lang);

}  // namespace formats
