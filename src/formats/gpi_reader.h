#pragma once
// Garmin Point of Interest files (.gpi) that are not encrypted: every POI
// record gives a waypoint with its name, comment and position; all other
// content is stepped over.
//
// Layout: the signature at offset 8, four header parts, then records of a
// 2-byte tag, 2-byte flags and a 4-byte total length (with flag 8, a main
// length and nested records after the main part). A POI (tag 2) holds its
// position and name in its main part and sub-records after it (comment,
// address, phone, category, ...), each stepped over by its own total length.
//
// "GRMREC00" files are read. "GRMREC01" files are read when their records
// are plain, which is decided from the layout: stepping from the end of the
// header over every top-level record by its own total length must end
// exactly at the end of the file. Scrambled records break that chain (their
// bytes read as a length run past the end), and so does a header of unknown
// layout; such a file, and one whose "GRMREC01" stands at offset 12, is
// "Encrypted file".
#include <string>

#include "geodoc/geo_document.h"

namespace formats {

// 1 read (a file that ends early ends the read there; a POI cut short
// before the end of its name gives no waypoint; the read warns that the file
// ended early, or that it is damaged when a POI or its comment does not fit
// in its record); -1 no path or no such
// file; -3 no GPI signature; -20 an encrypted GPI; 0 the file cannot be
// opened.
geodoc::ReaderResult ReadGpiFile(const std::string& path, geodoc::ReadTarget& target);

}  // namespace formats
