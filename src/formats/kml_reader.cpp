#include "formats/kml_reader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <streambuf>
#include <utility>
#include <vector>

#include "formats/format_table.h"
#include "formats/read_budget.h"
#include "formats/xml_element_text.h"
#include "formats/xml_subtree_stream.h"
#include "formats/zip_reader.h"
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

constexpr const char* FormatName = "Keyhole Markup Language";
geodoc::ReaderResult ResultOfKmz(int unpacked)
{
    using geodoc::ReaderResult;
    switch (unpacked) {
        case KmzNoEntries:
            return ReaderResult::InvalidZip;
        case KmzNoKml:
            return ReaderResult::KmlNotInArchive;
        case KmzBadMethod:
            return ReaderResult::ZipMethodNotSupported;
        case KmzNoLocalHeader:
            return ReaderResult::KmlNoLocalHeader;
        case KmzUnknownHeader:
            return ReaderResult::ZipUnknownHeader;
        case KmzDataError:
            return ReaderResult::ZipDataError;
        case KmzTooLarge:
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
    explicit KmlWalker(geodoc::DocumentBuilder& mod) : mod_(mod) {}

    // `first` and its following siblings with the features below them, depth
    // first. An explicit stack instead of recursion: nesting depth is up to
    // the file.
    void WalkFeatures(pugi::xml_node first)
    {
        struct Open {
            pugi::xml_node container;
            Element parentAfter;
        };
        std::vector<Open> open;
        pugi::xml_node node = first;
        for (;;) {
            if (!node) {
                if (open.empty())
                    return;
                Leave(open.back().parentAfter);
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
                    const ItemHandle handle = NewItem(node, geodoc::ItemKind::Container,
                                                      geodoc::ItemType::Folder, FolderTime(node));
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
                    mod_.AddElement(
                        parent_, ElementName::ukn,
                        NewItem(node, geodoc::ItemKind::Other, geodoc::ItemType::Folder, GeoTime{}));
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

    // A Document or Folder whose children arrive in batches (StreamedKml):
    // entering it makes its items as WalkFeatures does, with the default
    // texts, since the elements that name, describe and date it may follow
    // its features; leaving it fills them in from those elements.
    struct StreamedContainer {
        Element parentAfter = Element::None;
        ItemHandle document = ItemHandle::None;  // the document item made from it
        ItemHandle folder = ItemHandle::None;
    };

    StreamedContainer EnterDocument()
    {
        const Element document = MakeDocumentItem(pugi::xml_node());
        return {mod_.Parent(document), mod_.ItemId(document), ItemHandle::None};
    }

    StreamedContainer EnterFolder()
    {
        StreamedContainer open;
        if (!rootMade_)
            open.document = mod_.ItemId(MakeDocumentItem(pugi::xml_node()));
        open.folder =
            NewItem(pugi::xml_node(), geodoc::ItemKind::Container, geodoc::ItemType::Folder, GeoTime{});
        open.parentAfter = parent_;
        parent_ = mod_.AddElement(parent_, ElementName::fol, open.folder);
        return open;
    }

    // `header` holds the container's first name, Snippet, description,
    // TimeStamp and TimeSpan children.
    void LeaveContainer(const StreamedContainer& open, pugi::xml_node header)
    {
        if (open.document != ItemHandle::None)
            FillItem(mod_.Item(open.document), header, TimeStampOf(header), "KML document");
        if (open.folder != ItemHandle::None)
            FillItem(mod_.Item(open.folder), header, FolderTime(header), "noname");
        Leave(open.parentAfter);
    }

    Element CurrentParent() const { return parent_; }

    // Back to the parent a container had. A container left before the root
    // was made, or the root document itself, has no parent to go back to:
    // later features go below the root instead of nowhere.
    void Leave(Element parentAfter)
    {
        parent_ = parentAfter;
        if (parent_ == Element::None && rootMade_)
            parent_ = mod_.DocumentElement();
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

    ItemHandle NewItem(pugi::xml_node feature, geodoc::ItemKind kind, geodoc::ItemType type, GeoTime time,
                       std::string_view defaultName = "noname")
    {
        const ItemHandle handle = mod_.NewItem();
        GeoItem& item = mod_.Item(handle);
        FillItem(item, feature, time, defaultName);
        item.Kind = kind;
        item.ItemType = type;
        return handle;
    }

    static void FillItem(GeoItem& item, pugi::xml_node feature, GeoTime time, std::string_view defaultName)
    {
        const std::string_view name = KmlChildText(feature, "name");
        item.Name = name.empty() ? defaultName : name;
        if (time.Valid)
            item.Time = time;
        item.Description = CombinedDescription(feature);
    }

    // The document item, from a Document or from the first feature when the
    // file has no Document before it. Becomes the current parent.
    Element MakeDocumentItem(pugi::xml_node feature)
    {
        const ItemHandle handle = NewItem(feature, geodoc::ItemKind::Container, geodoc::ItemType::Folder,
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
            NewItem(placemark, geodoc::ItemKind::Other, geodoc::ItemType::Folder, PlacemarkTime(placemark));
        const Element element = WalkGeometry(placemark, handle);
        if (element == Element::None)
            mod_.AddElement(parent_, ElementName::ukn, handle);
    }

    // Points, line strings and tracks anywhere below the placemark
    // (MultiGeometry, gx:MultiTrack and the like). Of points and line
    // strings the first decides the element and later ones add to the item.
    // The gx:Track elements, and the Track elements of KML 2.3, give one
    // track with their segments; when the placemark also has a point or a
    // line string, the track is a second element with an item of its own, so
    // that both show as the file says. A MultiTrack is searched like any
    // other element.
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
                } else if (NameIs(node, "gx:track") || NameIs(node, "track")) {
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

    // The fixes of a Track: the n-th "when" gives the time of the n-th coord
    // ("lon lat alt", blank-separated; "gx:coord" in Google's extension,
    // "coord" in KML 2.3). An empty coord is a fix without position, a pause
    // in the recording: it gives no point and ends the segment, and the
    // next fix starts another. Its when goes with it, so the later whens
    // stay paired with their coords. Segments are made only for fixes with
    // position, so a pause at either end leaves no empty segment.
    void ReadTrack(pugi::xml_node trackNode, Element track, ItemHandle handle)
    {
        GeoItem& trackItem = mod_.Item(handle);
        trackItem.Kind = geodoc::ItemKind::Container;
        trackItem.ItemType = geodoc::ItemType::Track;
        Element segment = Element::None;
        GeoItem* segmentItem = nullptr;
        char name[32];
        pugi::xml_node when = trackNode.child("when");
        for (pugi::xml_node coord = NextCoord(trackNode.first_child()); coord;
             coord = NextCoord(coord.next_sibling())) {
            const std::string_view text = Trim(ElementText(coord));
            const pugi::xml_node time = when;
            if (when)
                when = when.next_sibling("when");
            if (text.empty()) {
                segmentItem = nullptr;
                continue;
            }
            if (!segmentItem) {
                std::copy_n("Segment ", 8, name);
                const char* end = std::to_chars(name + 8, name + sizeof name, trackItem.ChildCount() + 1).ptr;
                auto made = mod_.AddItemElement(track, ElementName::trkseg,
                                                std::string_view(name, static_cast<std::size_t>(end - name)));
                made.item.EnsureChildren();
                trackItem.AddChild(made.item);
                segment = made.element;
                segmentItem = &made.item;
            }
            std::copy_n("Point ", 6, name);
            const char* end = std::to_chars(name + 6, name + sizeof name, segmentItem->ChildCount() + 1).ptr;
            auto point = mod_.AddItemElement(segment, ElementName::trkwpt,
                                             std::string_view(name, static_cast<std::size_t>(end - name)));
            SetTrackCoordinate(point.item, text);
            if (time) {
                const GeoTime parsed = geodoc::ParseIsoTime(Trim(ElementText(time)));
                if (parsed.Valid)
                    point.item.Time = parsed;
            }
            segmentItem->AddChild(point.item);
        }
    }

    // `node` or the first sibling after it that is a track's coord.
    static pugi::xml_node NextCoord(pugi::xml_node node)
    {
        while (node && std::string_view(node.name()) != "gx:coord" &&
               std::string_view(node.name()) != "coord")
            node = node.next_sibling();
        return node;
    }

    // "lon lat alt" of a track's coord; the altitude "0" when there is none.
    static void SetTrackCoordinate(GeoItem& item, std::string_view text)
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
        item.Coord.Lon = parts[0];
        item.Coord.Lat = parts[1];
        item.Coord.Alt = parts[2].empty() ? std::string_view("0") : parts[2];
        item.AltGiven = parts[2].empty() ? 0 : 1;
    }

    static void ReadPoint(pugi::xml_node point, GeoItem& item)
    {
        item.Kind = geodoc::ItemKind::Point;
        item.ItemType = geodoc::ItemType::Waypoint;
        bool altGiven = false;
        item.Coord = SplitCoordinateTuple(KmlChildText(point, "coordinates"), &altGiven);
        const std::string_view mode = KmlChildText(point, "altitudeMode");
        if (!mode.empty() && mode != "absolute") {
            item.Coord.Alt = "0";
            altGiven = false;  // a height above the ground, not an elevation
        }
        item.AltGiven = altGiven ? 1 : 0;
    }

    void ReadLineString(pugi::xml_node line, Element route, ItemHandle handle)
    {
        GeoItem& item = mod_.Item(handle);
        item.Kind = geodoc::ItemKind::Container;
        item.ItemType = geodoc::ItemType::Route;
        item.EnsureChildren();
        const std::string list = NormalizeCoordinateList(KmlChildText(line, "coordinates"));
        std::string_view rest = list;
        char name[32] = "Point ";
        while (!rest.empty()) {
            const auto end = std::to_chars(name + 6, name + sizeof name, item.ChildCount() + 1).ptr;
            auto made = mod_.AddItemElement(route, ElementName::rtewpt,
                                            std::string_view(name, static_cast<std::size_t>(end - name)));
            bool altGiven = false;
            made.item.Coord = TakeCoordinateTuple(rest, &altGiven);
            made.item.AltGiven = altGiven ? 1 : 0;
            item.AddChild(made.item);
        }
    }

    geodoc::DocumentBuilder& mod_;
    bool rootMade_ = false;
    Element parent_ = Element::None;
};

// The same reading over the document in batches of complete subtrees. The
// kml root, Documents, Folders and unknown elements are entered; placemarks,
// overlays and the texts of Documents and Folders are parsed in batches and
// walked like the whole document. Read returns false whenever the document
// needs the whole reading to decide what it is.
class StreamedKml {
public:
    StreamedKml(std::istream& in, geodoc::DocumentBuilder& mod, bool transcoded, std::size_t sizeHint)
        : stream_(in, transcoded), walker_(mod)
    {
        stream_.Reserve(sizeHint);
    }

    bool Read()
    {
        if (stream_.Next() != Event::Child || !NameIs(stream_.ChildName(), "kml"))
            return false;
        bool empty = false;
        if (!EnterCheckedChild(stream_, empty))
            return false;
        if (!empty) {
            levels_.push_back(Level(Kind::Root));
            if (!ReadContent())
                return false;
        }
        return SkipCheckedEpilog(stream_);
    }

    // The root had content (an element or a text), so that the document is
    // to be finished; an empty root gives nothing.
    bool RootHasContent() const { return rootHasContent_; }

private:
    using Event = XmlSubtreeStream::Event;
    enum class Kind { Root, Document, Folder, Other };
    struct Level {
        explicit Level(Kind k) : kind(k) {}
        Kind kind;
        // The container has a child node (the whole reading makes the items
        // of a Document or Folder only then).
        bool made = false;
        KmlWalker::StreamedContainer open;
        pugi::xml_node header;  // copies of a Document's or Folder's texts
    };
    // Batches are parsed once this much content is pending.
    static constexpr std::size_t BatchBytes = std::size_t{1} << 20;

    static bool IsContainerText(std::string_view name)
    {
        return name == "name" || name == "Snippet" || name == "description" || name == "TimeStamp" ||
               name == "TimeSpan";
    }

    // Entered, or nothing for a child that goes into the batch.
    std::optional<Kind> KindOf(std::string_view name, Kind outer)
    {
        if (NameIs(name, "document"))
            return Kind::Document;
        if (NameIs(name, "folder"))
            return Kind::Folder;
        if (NameIs(name, "placemark") || NameIs(name, "groundoverlay") || NameIs(name, "screenoverlay"))
            return std::nullopt;
        if ((outer == Kind::Document || outer == Kind::Folder) && IsContainerText(name))
            return std::nullopt;
        return Kind::Other;
    }

    bool ReadContent()
    {
        while (!levels_.empty()) {
            const Event event = stream_.Next();
            if (event == Event::End) {
                if (!LeaveLevel())
                    return false;
                continue;
            }
            if (event != Event::Child)
                return false;
            if (!levels_.back().made)
                Make(levels_.back());
            const std::optional<Kind> inner = KindOf(stream_.ChildName(), levels_.back().kind);
            if (!inner) {
                if (!stream_.SkipChild())
                    return false;
                if (stream_.Pending().size() >= BatchBytes && !Flush(nullptr))
                    return false;
                continue;
            }
            bool empty = false;
            if (!Flush(nullptr) || !EnterCheckedChild(stream_, empty))
                return false;
            // An empty container has no child and gives nothing.
            if (!empty) {
                Level level(*inner);
                if (*inner == Kind::Other)
                    level.open.parentAfter = walker_.CurrentParent();
                levels_.push_back(level);
            }
        }
        return true;
    }

    void Make(Level& level)
    {
        level.made = true;
        if (level.kind == Kind::Document)
            level.open = walker_.EnterDocument();
        if (level.kind == Kind::Folder)
            level.open = walker_.EnterFolder();
        if (level.kind == Kind::Document || level.kind == Kind::Folder)
            level.header = headers_.append_child("header");
    }

    bool LeaveLevel()
    {
        bool content = false;
        if (!Flush(&content))
            return false;
        if (!levels_.back().made && content)
            Make(levels_.back());
        const Level level = levels_.back();
        levels_.pop_back();
        switch (level.kind) {
            case Kind::Root:
                rootHasContent_ = level.made;
                break;
            case Kind::Document:
            case Kind::Folder:
                if (level.made) {
                    walker_.LeaveContainer(level.open, level.header);
                    headers_.remove_child(level.header);
                }
                break;
            case Kind::Other:
                walker_.Leave(level.open.parentAfter);
                break;
        }
        return true;
    }

    // Parses the pending content and walks it at the current level; `content`
    // tells whether it held any node.
    bool Flush(bool* content)
    {
        if (stream_.Pending().empty()) {
            stream_.TakePending();  // an end tag may have been consumed after it
            return true;
        }
        // Parsed where it lies: a large placemark is not copied.
        pugi::xml_document batch;
        if (!stream_.ParsePendingInPlace(batch))
            return false;
        if (content)
            *content = static_cast<bool>(batch.first_child());
        if (pugi::xml_node header = levels_.back().header) {
            for (const pugi::xml_node child : batch.children()) {
                if (child.type() == pugi::node_element && IsContainerText(child.name()) &&
                    !header.child(child.name()))
                    header.append_copy(child);
            }
        }
        walker_.WalkFeatures(batch.first_child());
        return true;
    }

    XmlSubtreeStream stream_;
    KmlWalker walker_;
    std::vector<Level> levels_;
    pugi::xml_document headers_;
    bool rootHasContent_ = false;
};

// The largest input room reserved ahead (StreamedKml): a larger document is
// read into room that grows as needed.
constexpr std::uint64_t LargestReservation = std::uint64_t{1} << 30;

// A view of a document already in memory (an inflated KMZ entry) as a stream.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(std::string& bytes)
    {
        setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    }

protected:
    // The reading goes back to the start after looking at the declaration.
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override
    {
        const auto at = static_cast<std::streamoff>(pos);
        if (at < 0 || at > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return pos;
    }
};

bool StartsWithUtf8Mark(std::string_view head)
{
    return head.starts_with("\xEF\xBB\xBF");
}

geodoc::ReaderResult Finish(geodoc::DocumentBuilder& mod)
{
    mod.DocumentIcon = geodoc::ItemIcon::KmlDocument;
    mod.FillItemTree();
    mod.CloseGeoDocument();
    return geodoc::ReaderResult::Ok;
}

// Streams the document from `source`; nothing when the whole reading has to
// decide, with the target as it was before.
std::optional<geodoc::ReaderResult> ReadStreamed(std::istream& source, std::uint64_t size,
                                                 const std::string& path, geodoc::ReadTarget& target,
                                                 KmlParsing parsing)
{
    // A declared encoding other than UTF-8 is transcoded on the way, as the
    // whole reading transcodes the whole text.
    const std::string head = geodoc::PeekXmlHead(source);
    const std::unique_ptr<geodoc::Utf8TranscodingBuffer> transcoding =
        geodoc::Utf8TranscodingBuffer::ForDeclaredEncoding(source, head);
    std::istream in(transcoding ? static_cast<std::streambuf*>(transcoding.get()) : source.rdbuf());

    const geodoc::FileInfo infoBefore = target.FileInfo;
    const std::vector<std::string> warningsBefore = target.Warnings;
    {
        geodoc::DocumentBuilder mod(target);
        mod.SetFileInfo(path);
        mod.FileInfo().FormatName = FormatName;
        mod.FileInfo().InternalType = StartsWithUtf8Mark(head) ? "XML UTF-8" : "XML ANSI";
        // A document in another encoding grows when transcoded: no hint.
        StreamedKml streamed(in, mod, transcoding != nullptr,
                             transcoding ? 0 : static_cast<std::size_t>(std::min(size, LargestReservation)));
        bool done = false;
        try {
            done = streamed.Read();
        } catch (const XmlTextError&) {
            // Counts only when the whole document parses: the whole reading decides.
            if (parsing == KmlParsing::StreamOnly)
                throw;
        } catch (const geodoc::XmlCharRefError&) {
            if (parsing == KmlParsing::StreamOnly)
                throw;
        }
        if (done)
            return streamed.RootHasContent() ? Finish(mod) : geodoc::ReaderResult::Ok;
    }
    target.FileInfo = infoBefore;
    target.Warnings = warningsBefore;
    if (parsing == KmlParsing::StreamOnly)
        return geodoc::ReaderResult::Corrupt;
    return std::nullopt;
}

}  // namespace

geodoc::Coord SplitCoordinateTuple(std::string_view text, bool* altGiven)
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
    if (altGiven)
        *altGiven = true;
    coord.Lat = std::string_view(packed).substr(first + 1, second - first - 1);
    std::string alt;
    for (const char c : std::string_view(packed).substr(second + 1)) {
        if (c != ',')
            alt.push_back(c);
    }
    coord.Alt = alt;
    return coord;
}

geodoc::Coord TakeCoordinateTuple(std::string_view& text, bool* altGiven)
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
        if (altGiven)
            *altGiven = true;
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
    return ReadKmlFile(path, target, KmlParsing::Auto);
}

geodoc::ReaderResult ReadKmlFile(const std::string& path, geodoc::ReadTarget& target, KmlParsing parsing)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;

    const std::string extension = LowerExtension(path);
    geodoc::XmlText text;
    if (extension == ".kml") {
        if (parsing != KmlParsing::WholeDocument) {
            std::ifstream file(path, std::ios::binary);
            if (file) {
                const auto size =
                    static_cast<std::uint64_t>(std::max<std::int64_t>(0, geodoc::FileSizeOf(path)));
                if (const auto streamed = ReadStreamed(file, size, path, target, parsing))
                    return *streamed;
            } else if (parsing == KmlParsing::StreamOnly) {
                return geodoc::ReaderResult::Corrupt;
            }
        }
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
        const int unpacked =
            UnpackKmz(path, kml,
                      static_cast<std::size_t>(std::min<std::uint64_t>(MaxKmlBytes, LargestWholeDocument())));
        if (unpacked != KmzOk)
            return ResultOfKmz(unpacked);
        if (parsing != KmlParsing::WholeDocument) {
            MemoryBuffer buffer(kml);
            std::istream in(&buffer);
            if (const auto streamed = ReadStreamed(in, kml.size(), path, target, parsing))
                return *streamed;
        }
        text = geodoc::DecodeXmlBytes(kml);
    } else {
        return geodoc::ReaderResult::NothingLoaded;
    }
    if (text.Result < 0)
        return geodoc::KmlResultOfXmlText(text.Result);
    if (text.Text.empty())
        return geodoc::ReaderResult::NothingLoaded;

    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = FormatName;
    mod.FileInfo().InternalType = text.Label;

    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(text.Text.data(), text.Text.size()))
        return geodoc::ReaderResult::Corrupt;
    const pugi::xml_node root = doc.document_element();
    if (!NameIs(root, "kml"))
        return root ? geodoc::ReaderResult::UnknownFormat : geodoc::ReaderResult::Corrupt;
    if (!root.first_child())
        return geodoc::ReaderResult::Ok;

    KmlWalker(mod).WalkFeatures(root.first_child());
    return Finish(mod);
}

}  // namespace formats
