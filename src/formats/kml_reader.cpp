#include "formats/kml_reader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "formats/format_table.h"
#include "formats/kml_reader_xml.h"
#include "formats/kmz.h"
#include "formats/read_budget.h"
#include "geodoc/geo_time.h"
#include "geodoc/html_text.h"
#include "geodoc/xml_text.h"

namespace formats {
namespace {

using geodoc::Element;
using geodoc::ElementName;
using geodoc::GeoItem;
using geodoc::GeoTime;
using geodoc::ItemHandle;

constexpr const char* kFormatName = "Keyhole Markup Language";
geodoc::ReaderResult ResultOfKmz(int unpacked)
{
    using geodoc::ReaderResult;
    switch (unpacked) {
        case kKmzNoEntries:
            return ReaderResult::InvalidZip;
        case kKmzNoKml:
            return ReaderResult::KmlNotInArchive;
        case kKmzBadMethod:
            return ReaderResult::ZipMethodNotSupported;
        case kKmzNoLocalHeader:
            return ReaderResult::KmlNoLocalHeader;
        case kKmzUnknownHeader:
            return ReaderResult::ZipUnknownHeader;
        case kKmzDataError:
            return ReaderResult::ZipDataError;
        case kKmzTooLarge:
            return ReaderResult::TooLarge;
        default:
            return ReaderResult::ZipCrcError;
    }
}

// Characters of a number in a coordinate list, the exponent letters included
// ("8.5e0,4.73e1").
bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Blanks and control characters at both ends removed.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::string_view KmlChildText(pugi::xml_node element, const char* name)
{
    return Trim(ChildText(element, name));
}

// Walks the KML feature tree into the geo-document.
class KmlWalker {
public:
    explicit KmlWalker(geodoc::GeoXmlMod& mod) : mod_(mod) {}

    // The features below the kml root, depth first. An explicit stack instead
    // of recursion: nesting depth is up to the file.
    void WalkFeatures(pugi::xml_node kmlRoot)
    {
        struct Open {
            pugi::xml_node container;
            Element parentAfter;
        };
        std::vector<Open> open;
        pugi::xml_node node = kmlRoot.first_child();
        for (;;) {
            if (!node) {
                if (open.empty())
                    return;
                // A container left before the root was made, or the root document
                // itself, has no parent to go back to: later features go below the
                // root instead of nowhere.
                parent_ = open.back().parentAfter;
                if (parent_ == Element::None && rootMade_)
                    parent_ = mod_.DocumentElement();
                node = open.back().container.next_sibling();
                open.pop_back();
                continue;
            }
            if (node.first_child()) {
                if (NameIs(node, "document")) {
                    const Element document = MakeDocumentItem(node);
                    open.push_back({node, mod_.Parent(document)});
                    node = node.first_child();
                    continue;
                }
                if (NameIs(node, "folder")) {
                    if (!rootMade_)
                        MakeDocumentItem(node);
                    const ItemHandle handle =
                        NewItem(node, geodoc::kKindContainer, geodoc::kTypeFolder, FolderTime(node));
                    open.push_back({node, parent_});
                    parent_ = mod_.AddElement(parent_, ElementName::fol, handle);
                    node = node.first_child();
                    continue;
                }
                if (NameIs(node, "placemark")) {
                    if (!rootMade_)
                        MakeDocumentItem(node);
                    AddPlacemark(node);
                } else if (NameIs(node, "groundoverlay") || NameIs(node, "screenoverlay")) {
                    if (!rootMade_)
                        MakeDocumentItem(node);
                    mod_.AddElement(parent_, ElementName::ukn,
                                    NewItem(node, geodoc::kKindOther, geodoc::kTypeFolder, GeoTime{}));
                } else {
                    // Features nested in containers we do not know are still found.
                    open.push_back({node, parent_});
                    node = node.first_child();
                    continue;
                }
            }
            node = node.next_sibling();
        }
    }

private:
    static GeoTime TimeStampOf(pugi::xml_node feature)
    {
        const pugi::xml_node stamp = feature.child("TimeStamp");
        if (!stamp.first_child())
            return {};
        return geodoc::ParseIsoTime(KmlChildText(stamp, "when"));
    }

    static GeoTime TimeSpanBeginOf(pugi::xml_node feature)
    {
        const pugi::xml_node span = feature.child("TimeSpan");
        if (!span.first_child())
            return {};
        return geodoc::ParseIsoTime(KmlChildText(span, "begin"));
    }

    static GeoTime FolderTime(pugi::xml_node folder)
    {
        const GeoTime begin = TimeSpanBeginOf(folder);
        return begin.Valid ? begin : TimeStampOf(folder);
    }

    static GeoTime PlacemarkTime(pugi::xml_node placemark)
    {
        const GeoTime stamp = TimeStampOf(placemark);
        return stamp.Valid ? stamp : TimeSpanBeginOf(placemark);
    }

    // Snippet and the description as plain text, joined by a line break when
    // both are there.
    static std::string CombinedDescription(pugi::xml_node feature)
    {
        const std::string_view snippet = KmlChildText(feature, "Snippet");
        const std::string description = geodoc::HtmlToPlainText(KmlChildText(feature, "description"));
        if (snippet.empty())
            return description;
        if (description.empty())
            return std::string(snippet);
        return std::string(snippet) + "\r\n" + description;
    }

    ItemHandle NewItem(pugi::xml_node feature, std::uint8_t kind, std::uint8_t type, GeoTime time,
                       std::string_view defaultName = "noname")
    {
        const ItemHandle handle = mod_.NewItem();
        GeoItem& item = mod_.Item(handle);
        const std::string_view name = KmlChildText(feature, "name");
        item.Name = name.empty() ? defaultName : name;
        if (time.Valid)
            item.Time = time;
        item.Description = CombinedDescription(feature);
        item.Kind = kind;
        item.ItemType = type;
        return handle;
    }

    // The document item, from a Document or from the first feature when the
    // file has no Document before it. Becomes the current parent.
    Element MakeDocumentItem(pugi::xml_node feature)
    {
        const ItemHandle handle = NewItem(feature, geodoc::kKindContainer, geodoc::kTypeFolder,
                                          TimeStampOf(feature), "KML document");
        Element document;
        if (rootMade_) {
            document = mod_.AddElement(parent_, ElementName::document, handle);
        } else {
            rootMade_ = true;
            document = mod_.NewGeoDocument();
            mod_.SetItemId(document, handle);
        }
        parent_ = document;
        return document;
    }

    void AddPlacemark(pugi::xml_node placemark)
    {
        const ItemHandle handle =
            NewItem(placemark, geodoc::kKindOther, geodoc::kTypeFolder, PlacemarkTime(placemark));
        const Element element = WalkGeometry(placemark, handle);
        if (element == Element::None)
            mod_.AddElement(parent_, ElementName::ukn, handle);
    }

    // Points, line strings and tracks anywhere below the placemark
    // (MultiGeometry, gx:MultiTrack and the like). Of points and line
    // strings the first decides the element and later ones add to the item.
    // The gx:Track elements give one track with a segment each; when the
    // placemark also has a point or a line string, the track is a second
    // element with an item of its own, so that both show as the file says.
    Element WalkGeometry(pugi::xml_node placemark, ItemHandle handle)
    {
        Element element = Element::None;
        Element track = Element::None;
        ItemHandle trackHandle = ItemHandle::None;
        // The element made from the placemark's own item, and a copy of that
        // item for the kind that comes second.
        const auto itemFor = [&](bool placemarkItemTaken) {
            if (!placemarkItemTaken)
                return handle;
            const ItemHandle copy = mod_.NewItem();
            const GeoItem& original = mod_.Item(handle);
            GeoItem& item = mod_.Item(copy);
            item.Name = original.Name;
            item.Description = original.Description;
            item.Time = original.Time;
            return copy;
        };
        pugi::xml_node node = placemark.first_child();
        while (node && node != placemark) {
            bool descend = false;
            if (node.first_child()) {
                if (NameIs(node, "point")) {
                    if (element == Element::None) {
                        handle = itemFor(track != Element::None);
                        element = mod_.AddElement(parent_, ElementName::wpt, handle);
                    }
                    ReadPoint(node, mod_.Item(handle));
                } else if (NameIs(node, "linestring")) {
                    if (element == Element::None) {
                        handle = itemFor(track != Element::None);
                        element = mod_.AddElement(parent_, ElementName::rte, handle);
                    }
                    ReadLineString(node, element, handle);
                } else if (NameIs(node, "gx:track")) {
                    if (track == Element::None) {
                        trackHandle = itemFor(element != Element::None);
                        track = mod_.AddElement(parent_, ElementName::trk, trackHandle);
                    }
                    ReadTrack(node, track, trackHandle);
                } else {
                    descend = true;
                }
            }
            if (descend) {
                node = node.first_child();
                continue;
            }
            while (node != placemark && !node.next_sibling())
                node = node.parent();
            if (node != placemark)
                node = node.next_sibling();
        }
        return element != Element::None ? element : track;
    }

    // One segment of the track: the n-th "when" gives the time of the n-th
    // "gx:coord" ("lon lat alt", blank-separated).
    void ReadTrack(pugi::xml_node gxTrack, Element track, ItemHandle handle)
    {
        GeoItem& trackItem = mod_.Item(handle);
        trackItem.Kind = geodoc::kKindContainer;
        trackItem.ItemType = geodoc::kTypeTrack;
        char name[32] = "Segment ";
        const char* end = std::to_chars(name + 8, name + sizeof name, trackItem.ChildCount() + 1).ptr;
        auto segment = mod_.AddItemElement(track, ElementName::trkseg,
                                           std::string_view(name, static_cast<std::size_t>(end - name)));
        segment.item.EnsureChildren();
        trackItem.AddChild(segment.item);

        pugi::xml_node when = gxTrack.child("when");
        std::copy_n("Point ", 6, name);
        for (pugi::xml_node coord = gxTrack.child("gx:coord"); coord;
             coord = coord.next_sibling("gx:coord")) {
            end = std::to_chars(name + 6, name + sizeof name, segment.item.ChildCount() + 1).ptr;
            auto point = mod_.AddItemElement(segment.element, ElementName::trkwpt,
                                             std::string_view(name, static_cast<std::size_t>(end - name)));
            point.item.Coord = TrackCoordinate(Trim(ElementText(coord)));
            if (when) {
                const GeoTime time = geodoc::ParseIsoTime(Trim(ElementText(when)));
                if (time.Valid)
                    point.item.Time = time;
                when = when.next_sibling("when");
            }
            segment.item.AddChild(point.item);
        }
    }

    // "lon lat alt" of a gx:coord; the altitude "0" when there is none.
    static geodoc::Coord TrackCoordinate(std::string_view text)
    {
        std::string_view parts[3];
        for (std::string_view& part : parts) {
            while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
                text.remove_prefix(1);
            std::size_t length = 0;
            while (length < text.size() && static_cast<unsigned char>(text[length]) > ' ')
                ++length;
            part = text.substr(0, length);
            text.remove_prefix(length);
        }
        geodoc::Coord coord;
        coord.Lon = parts[0];
        coord.Lat = parts[1];
        coord.Alt = parts[2].empty() ? std::string_view("0") : parts[2];
        return coord;
    }

    static void ReadPoint(pugi::xml_node point, GeoItem& item)
    {
        item.Kind = geodoc::kKindPoint;
        item.ItemType = geodoc::kTypeWaypoint;
        item.Coord = SplitCoordinateTuple(KmlChildText(point, "coordinates"));
        const std::string_view mode = KmlChildText(point, "altitudeMode");
        if (!mode.empty() && mode != "absolute")
            item.Coord.Alt = "0";
    }

    void ReadLineString(pugi::xml_node line, Element route, ItemHandle handle)
    {
        GeoItem& item = mod_.Item(handle);
        item.Kind = geodoc::kKindContainer;
        item.ItemType = geodoc::kTypeRoute;
        item.EnsureChildren();
        const std::string list = NormalizeCoordinateList(KmlChildText(line, "coordinates"));
        std::string_view rest = list;
        char name[32] = "Point ";
        while (!rest.empty()) {
            const auto end = std::to_chars(name + 6, name + sizeof name, item.ChildCount() + 1).ptr;
            auto made = mod_.AddItemElement(route, ElementName::rtewpt,
                                            std::string_view(name, static_cast<std::size_t>(end - name)));
            made.item.Coord = TakeCoordinateTuple(rest);
            item.AddChild(made.item);
        }
    }

    geodoc::GeoXmlMod& mod_;
    bool rootMade_ = false;
    Element parent_ = Element::None;
};

}  // namespace

geodoc::Coord SplitCoordinateTuple(std::string_view text)
{
    std::string packed;
    packed.reserve(text.size());
    for (const char c : text) {
        if (c != ' ')
            packed.push_back(c);
    }
    geodoc::Coord coord;
    const auto first = packed.find(',');
    if (first == std::string::npos)
        return coord;
    coord.Lon = std::string_view(packed).substr(0, first);
    const auto second = packed.find(',', first + 1);
    if (second == std::string::npos) {
        coord.Lat = std::string_view(packed).substr(first + 1);
        coord.Alt = "0";
        return coord;
    }
    coord.Lat = std::string_view(packed).substr(first + 1, second - first - 1);
    std::string alt;
    for (const char c : std::string_view(packed).substr(second + 1)) {
        if (c != ',')
            alt.push_back(c);
    }
    coord.Alt = alt;
    return coord;
}

geodoc::Coord TakeCoordinateTuple(std::string_view& text)
{
    const auto takeNumber = [&text] {
        std::size_t n = 0;
        while (n < text.size() && IsNumberChar(text[n]))
            ++n;
        const std::string_view number = text.substr(0, n);
        text.remove_prefix(n);
        return number;
    };
    // Drops characters up to the next number character; tells what it saw.
    const auto skipToNumber = [&text](bool& sawSpace, bool& sawComma) {
        std::size_t n = 0;
        while (n < text.size() && !IsNumberChar(text[n])) {
            sawSpace |= text[n] == ' ';
            sawComma |= text[n] == ',';
            ++n;
        }
        text.remove_prefix(n);
    };

    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    geodoc::Coord coord;
    coord.Lon = takeNumber();
    bool space = false, comma = false;
    skipToNumber(space, comma);
    coord.Lat = takeNumber();
    if (text.empty()) {
        coord.Alt = "0";
        return coord;
    }
    space = comma = false;
    skipToNumber(space, comma);
    if (comma) {
        coord.Alt = takeNumber();
        if (!text.empty())
            text.remove_prefix(1);  // the separator after the altitude
    } else if (space) {
        coord.Alt = "0";  // the next number begins the next tuple
    }
    return coord;
}

std::string NormalizeCoordinateList(std::string_view text)
{
    text = Trim(text);
    // One pass over what would be three: line breaks and tabs as blanks with
    // runs collapsed; blanks beside commas dropped; after a blank, characters
    // other than "-" and digits dropped. A comma dropped that way does not
    // take the blank's place: the comma rule applies only to blanks that were
    // next to it before any character was dropped.
    std::string out(text.size(), '\0');
    char* const begin = out.data();
    char* o = begin;
    char last = '\0';  // the last character written
    bool droppedAfterBlank = false;
    for (char c : text) {
        // Most characters follow a number character and are copied as they are.
        if (c > ' ' && last != ' ') {
            *o++ = last = c;
            continue;
        }
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
        if (c == ' ') {
            if (last == ' ' || last == ',')
                continue;
            *o++ = last = ' ';
            droppedAfterBlank = false;
            continue;
        }
        if (last == ' ') {
            if (c == ',' && !droppedAfterBlank) {
                o[-1] = last = ',';
                continue;
            }
            if (c != '-' && (c < '0' || c > '9')) {
                droppedAfterBlank = true;
                continue;
            }
        }
        *o++ = last = c;
    }
    out.resize(static_cast<std::size_t>(o - begin));
    return out;
}

geodoc::ReaderResult ReadKmlFile(const std::string& path, geodoc::ReadTarget& target)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;

    const std::string extension = LowerExtension(path);
    geodoc::XmlText text;
    if (extension == ".kml") {
        // The document is held and parsed whole.
        if (!FitsWholeDocument(
                static_cast<std::uint64_t>(std::max<std::int64_t>(0, geodoc::FileSizeOf(path)))))
            return geodoc::ReaderResult::TooLarge;
        text = geodoc::ReadXmlText(path);
    } else if (extension == ".kmz") {
        // A file without read permission is no invalid archive.
        if (!std::ifstream(path, std::ios::binary))
            return geodoc::ReaderResult::CannotOpen;
        std::string kml;
        const int unpacked = UnpackKmz(
            path, kml,
            static_cast<std::size_t>(std::min<std::uint64_t>(kMaxKmlBytes, LargestWholeDocument())));
        if (unpacked != kKmzOk)
            return ResultOfKmz(unpacked);
        text = geodoc::DecodeXmlBytes(kml);
    } else {
        return geodoc::ReaderResult::NothingLoaded;
    }
    if (text.Result < 0)
        return geodoc::KmlResultOfXmlText(text.Result);
    if (text.Text.empty())
        return geodoc::ReaderResult::NothingLoaded;

    geodoc::GeoXmlMod mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = kFormatName;
    mod.FileInfo().InternalType = text.Label;

    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text.Text.data(), text.Text.size()))
        return geodoc::ReaderResult::Corrupt;
    const pugi::xml_node root = doc.document_element();
    if (!NameIs(root, "kml"))
        return root ? geodoc::ReaderResult::UnknownFormat : geodoc::ReaderResult::Corrupt;
    if (!root.first_child())
        return geodoc::ReaderResult::Ok;

    KmlWalker(mod).WalkFeatures(root);
    mod.DocumentIcon = geodoc::kIconKmlDocument;
    mod.FillItemTree();
    mod.CloseGeoDocument();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
