/*
 * Reads a GPX file into the geo-document, either streamed as batches of complete subtrees or
 * parsed whole into one DOM. GpxBuilder turns wpt, rte and trk elements into items, and both
 * readings feed it in document order: waypoints one by one, routes and tracks as a Begin call
 * followed by their children, and each track segment closed by EndSegment. ReadGpxFile tries the
 * streamed reading unless WholeDocument is asked for. Under Auto, a stream that stops or throws a
 * text error falls back to the whole reading with a fresh builder, provided the file fits.
 */
#include "formats/gpx_reader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "formats/read_budget.h"
#include "formats/xml_element_text.h"
#include "formats/xml_subtree_stream.h"
#include "geodoc/geo_time.h"
#include "geodoc/xml_text.h"

namespace formats {
namespace {

using geodoc::Element;
using geodoc::ElementName;
using geodoc::GeoItem;

constexpr const char* FormatName = "GPS exchange format";

// "Point 12", "Segment 3": numbered within the parent from 1.
std::string_view Numbered(std::string_view prefix, std::size_t n, char (&buffer)[32])
{
    // The prefix must be shorter than the buffer. The number is written right after it, so "Point
    // " and 12 give "Point 12" with a length of 8.
    std::copy(prefix.begin(), prefix.end(), buffer);
    const auto end = std::to_chars(buffer + prefix.size(), buffer + sizeof buffer, n).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// Builds the geo-document from GPX elements, whichever way they were parsed.
class GpxBuilder {
public:
    explicit GpxBuilder(geodoc::DocumentBuilder& mod) : mod_(mod) {}

    void BeginDocument()
    {
        // Every document gets one root item named "GPS device" before any content is added.
        const Element root = mod_.NewGeoDocument();
        mod_.NewItemFor(root).Name = "GPS device";
    }

    void AddWaypoint(pugi::xml_node wpt)
    {
        const Element group = mod_.EnsureGroup(ElementName::waypoints);
        // "noname" stays unless ReadPoint finds a name child.
        auto made = mod_.AddItemElement(group, ElementName::wpt, "noname");
        ReadPoint(wpt, made.item, true);
    }

    // Routes and tracks: Begin, then their children in order, then End.
    void BeginRoute()
    {
        const Element group = mod_.EnsureGroup(ElementName::routes);
        auto made = mod_.AddItemElement(group, ElementName::rte, "noname");
        made.item.EnsureChildren();
        line_ = made.element;
        lineItem_ = &made.item;
        // Reset so that the first "name" child of this route, not of an earlier one, becomes its
        // name.
        named_ = false;
    }

    void RouteChild(pugi::xml_node child)
    {
        if (TakeName(child))
            return;
        // After the first name, only rtept children give items; any other child of a route,
        // including a second name, is dropped.
        if (!NameIs(child, "rtept"))
            return;
        // The point gets an element under the route and is also linked as a child item of the
        // route.
        auto made = mod_.AddItemElement(line_, ElementName::rtewpt, "noname");
        ReadPoint(child, made.item, true);
        lineItem_->AddChild(made.item);
    }

    void BeginTrack()
    {
        const Element group = mod_.EnsureGroup(ElementName::tracks);
        auto made = mod_.AddItemElement(group, ElementName::trk, "noname");
        made.item.EnsureChildren();
        line_ = made.element;
        lineItem_ = &made.item;
        named_ = false;
    }

    // A track child other than a segment (only its first "name" counts).
    void TrackChild(pugi::xml_node child) { TakeName(child); }

    void BeginSegment()
    {
        char buffer[32];
        // The track's children are only segments that have already ended, because EndSegment adds
        // them. The first segment is therefore "Segment 1", and EndSegment must run before the
        // next BeginSegment or the numbers repeat.
        auto made = mod_.AddItemElement(line_, ElementName::trkseg,
                                        Numbered("Segment ", lineItem_->ChildCount() + 1, buffer));
        made.item.EnsureChildren();
        segment_ = made.element;
        segmentItem_ = &made.item;
    }

    void SegmentChild(pugi::xml_node child)
    {
        if (!NameIs(child, "trkpt"))
            return;
        char buffer[32];
        // Track points get a running number as their name and no texts, since ReadPoint is called
        // with withTexts false.
        auto made = mod_.AddItemElement(segment_, ElementName::trkwpt,
                                        Numbered("Point ", segmentItem_->ChildCount() + 1, buffer));
        ReadPoint(child, made.item, false);
        segmentItem_->AddChild(made.item);
    }

    // The segment joins its track only once its points have been read.
    void EndSegment() { lineItem_->AddChild(*segmentItem_); }

private:
    bool TakeName(pugi::xml_node child)
    {
        // Only the first "name" child of the current route or track counts; later ones return
        // false.
        if (named_ || std::string_view(child.name()) != "name")
            return false;
        named_ = true;
        lineItem_->Name = ElementText(child);
        return true;
    }

    // lat and lon attributes, then the point's children; texts as parsed.
    static void ReadPoint(pugi::xml_node node, GeoItem& item, bool withTexts)
    {
        // A missing attribute gives pugixml's empty value, so the coordinate stays empty.
        item.Coord.Lat = node.attribute("lat").value();
        item.Coord.Lon = node.attribute("lon").value();
        // Altitude defaults to "0", marked as not given, until an ele child says otherwise.
        item.Coord.Alt = "0";
        item.AltGiven = 0;
        // A point with no children keeps these defaults and skips the child lookups.
        if (!node.first_child())
            return;
        if (const auto time = node.child("time"))
            item.Time = geodoc::ParseIsoTime(ElementText(time));
        if (const auto ele = node.child("ele")) {
            item.Coord.Alt = ElementText(ele);
            item.AltGiven = 1;
        }
        if (!withTexts)
            return;
        if (const auto name = node.child("name"))
            item.Name = ElementText(name);
        const std::string_view cmt = ChildText(node, "cmt");
        const std::string_view desc = ChildText(node, "desc");
        // Both texts are joined with CR LF, description first: desc "Bridge" and cmt "closed" give
        // "Bridge\r\nclosed".
        if (!desc.empty() && !cmt.empty()) {
            std::string both(desc);
            both += "\r\n";
            both += cmt;
            item.Description = both;
        } else {
            item.Description = desc.empty() ? cmt : desc;
        }
    }

    geodoc::DocumentBuilder& mod_;
    // The route or track being read; segment_ and segmentItem_ are the segment being read inside
    // it.
    Element line_ = Element::None;
    GeoItem* lineItem_ = nullptr;
    bool named_ = false;
    Element segment_ = Element::None;
    GeoItem* segmentItem_ = nullptr;
};

bool HasByteOrderMark(std::string_view bytes)
{
    // Marks for UTF-8, UTF-16 in either byte order and big-endian UTF-32.
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF") ||
           bytes.starts_with("\xFF\xFE") || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

// A byte-order mark decides the encoding; without one a declared
// single-byte encoding is transcoded first (the parser knows only Latin-1),
// otherwise the text is UTF-8.
pugi::xml_parse_result ParseXmlBytes(std::string& bytes, pugi::xml_document& doc)
{
    if (!HasByteOrderMark(bytes)) {
        // A positive Result means the bytes were transcoded; otherwise they are parsed unchanged.
        geodoc::XmlText text = geodoc::DecodeXmlBytes(bytes);
        if (text.Result > 0)
            bytes = std::move(text.Text);
    }
    // The parse runs in place, inside the string's storage, so `bytes` must outlive `doc`.
    // ReadWholeDocument declares `bytes` first, so `doc` is destroyed before it.
    return doc.load_buffer_inplace(bytes.data(), bytes.size());
}

// The reference reading: the whole file parsed into one DOM.
geodoc::ReaderResult ReadWholeDocument(const std::string& path, GpxBuilder& builder)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    pugi::xml_document doc;
    // A parse failure or a missing document element counts as corrupt; a different root name
    // counts as another format.
    if (!ParseXmlBytes(bytes, doc))
        return geodoc::ReaderResult::Corrupt;
    const pugi::xml_node root = doc.document_element();
    if (!root)
        return geodoc::ReaderResult::Corrupt;
    if (!NameIs(root, "gpx"))
        return geodoc::ReaderResult::UnknownFormat;

    builder.BeginDocument();
    // Children of gpx other than wpt, rte and trk are ignored.
    for (const pugi::xml_node child : root.children()) {
        if (NameIs(child, "wpt"))
            builder.AddWaypoint(child);
        if (NameIs(child, "rte")) {
            builder.BeginRoute();
            for (const pugi::xml_node part : child.children())
                builder.RouteChild(part);
        }
        if (NameIs(child, "trk")) {
            builder.BeginTrack();
            for (const pugi::xml_node part : child.children()) {
                if (NameIs(part, "trkseg")) {
                    builder.BeginSegment();
                    for (const pugi::xml_node point : part.children())
                        builder.SegmentChild(point);
                    builder.EndSegment();
                } else {
                    builder.TrackChild(part);
                }
            }
        }
    }
    return geodoc::ReaderResult::Ok;
}

// The same reading over the file in batches of complete subtrees, for files
// too large to hold as one DOM. Returns false whenever the file needs the
// reference reading to decide what it is.
class StreamedGpx {
public:
    StreamedGpx(std::istream& in, GpxBuilder& builder, bool transcoded)
        : stream_(in, transcoded), builder_(builder)
    {
    }

    bool Read()
    {
        // The first event must be the root element; anything else sends the file to the whole
        // reading.
        if (stream_.Next() != Event::Child)
            return false;
        std::string rootName(stream_.ChildName());
        bool empty = false;
        if (!NameIs(rootName, "gpx") || !Enter(empty))
            return false;
        builder_.BeginDocument();
        if (!empty && !ReadChildren(Level::Gpx))
            return false;
        // What follows the root's end tag must also pass the stream's epilog check.
        return SkipCheckedEpilog(stream_);
    }

private:
    using Event = XmlSubtreeStream::Event;
    enum class Level { Gpx, Route, Track, Segment };
    // Batches are parsed once this much content is pending.
    static constexpr std::size_t BatchBytes = std::size_t{1} << 20;

    bool Enter(bool& empty) { return EnterCheckedChild(stream_, empty); }

    // Reads the children of the current container up to its end tag.
    bool ReadChildren(Level level)
    {
        for (;;) {
            const Event event = stream_.Next();
            // The end tag of the current container: whatever is still pending belongs to it and is
            // built now.
            if (event == Event::End)
                return Flush(level);
            if (event != Event::Child)
                return false;
            const std::string_view name = stream_.ChildName();
            std::optional<Level> inner;
            // Only rte and trk at the top and trkseg inside a track are entered. Every other
            // child, such as wpt, rtept, trkpt or name, is skipped as a whole subtree whose text
            // stays pending for the next batch.
            if (level == Level::Gpx && NameIs(name, "rte"))
                inner = Level::Route;
            if (level == Level::Gpx && NameIs(name, "trk"))
                inner = Level::Track;
            if (level == Level::Track && NameIs(name, "trkseg"))
                inner = Level::Segment;
            if (!inner) {
                if (!stream_.SkipChild())
                    return false;
                // With many small children, a batch is parsed as soon as 1 MiB of them is pending,
                // not only at the container's end.
                if (stream_.Pending().size() >= BatchBytes && !Flush(level))
                    return false;
                continue;
            }
            bool empty = false;
            // Pending siblings are built before the container begins. A wpt before a trk is
            // therefore added first, and a track's name reaches TrackChild before its segments,
            // keeping document order.
            if (!Flush(level) || !Enter(empty))
                return false;
            if (*inner == Level::Route)
                builder_.BeginRoute();
            if (*inner == Level::Track)
                builder_.BeginTrack();
            if (*inner == Level::Segment)
                builder_.BeginSegment();
            if (!empty && !ReadChildren(*inner))
                return false;
            // Segments are closed here; routes and tracks need no end call.
            if (*inner == Level::Segment)
                builder_.EndSegment();
        }
    }

    // Parses the pending subtrees and hands them to the builder in order.
    bool Flush(Level level)
    {
        const std::string_view pending = stream_.Pending();
        // TakePending still runs on an empty batch, so the stream drops whatever it consumed after
        // it.
        if (pending.empty()) {
            stream_.TakePending();  // an end tag may have been consumed after it
            return true;
        }
        pugi::xml_document batch;
        // Parsed as a fragment so that several sibling elements form one batch. The text is read
        // as UTF-8 because any declared single-byte encoding was transcoded on the way in.
        const bool parsed = batch.load_buffer(
            pending.data(), pending.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
        // The pending text is dropped whether or not it parsed.
        stream_.TakePending();
        if (!parsed)
            return false;
        for (const pugi::xml_node child : batch.children()) {
            // Text, comment and other non-element nodes between the children are skipped.
            if (child.type() != pugi::node_element)
                continue;
            switch (level) {
                case Level::Gpx:
                    // At the top level only waypoints are ever pending, because routes and tracks
                    // are entered instead; other top-level elements are ignored.
                    if (NameIs(child, "wpt"))
                        builder_.AddWaypoint(child);
                    break;
                case Level::Route:
                    builder_.RouteChild(child);
                    break;
                case Level::Track:
                    builder_.TrackChild(child);
                    break;
                case Level::Segment:
                    builder_.SegmentChild(child);
                    break;
            }
        }
        return true;
    }

    XmlSubtreeStream stream_;
    GpxBuilder& builder_;
};

geodoc::ReaderResult Finish(geodoc::DocumentBuilder& mod)
{
    // Runs only after a reading that succeeded: it sets the icon, builds the item tree and closes
    // the document.
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    mod.CloseGeoDocument();
    return geodoc::ReaderResult::Ok;
}

}  // namespace

geodoc::ReaderResult ReadGpxFile(const std::string& path, geodoc::ReadTarget& target)
{
    return ReadGpxFile(path, target, GpxParsing::Auto);
}

geodoc::ReaderResult ReadGpxFile(const std::string& path, geodoc::ReadTarget& target, GpxParsing parsing)
{
    std::error_code error;
    // The error_code overload turns filesystem errors into NotFound instead of an exception.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;
    // A file without read permission is no corrupt file.
    if (!std::ifstream(path, std::ios::binary))
        return geodoc::ReaderResult::NothingLoaded;
    if (parsing != GpxParsing::WholeDocument) {
        geodoc::DocumentBuilder mod(target);
        mod.SetFileInfo(path);
        mod.FileInfo().FormatName = FormatName;
        std::ifstream file(path, std::ios::binary);
        // A declared encoding other than UTF-8 is transcoded on the way, as
        // the whole reading would transcode the whole text.
        const std::string head = geodoc::PeekXmlHead(file);
        const std::unique_ptr<geodoc::Utf8TranscodingBuffer> transcoding =
            geodoc::Utf8TranscodingBuffer::ForDeclaredEncoding(file, head);
        // The stream reads through the transcoding buffer when there is one, else straight from
        // the file's buffer.
        std::istream in(transcoding ? static_cast<std::streambuf*>(transcoding.get()) : file.rdbuf());
        GpxBuilder builder(mod);
        StreamedGpx streamed(in, builder, transcoding != nullptr);
        bool done = false;
        try {
            done = streamed.Read();
        } catch (const XmlTextError&) {
            // Counts only when the whole file parses: the whole reading decides.
            if (parsing == GpxParsing::StreamOnly)
                throw;
        }
        // Only StreamOnly gives up here; Auto goes on to the whole reading after a stream that
        // stopped or threw.
        if (done)
            return Finish(mod);
        if (parsing == GpxParsing::StreamOnly)
            return geodoc::ReaderResult::Corrupt;
    }
    // The file is held and parsed whole from here on.
    if (!FitsWholeDocument(static_cast<std::uint64_t>(std::max<std::int64_t>(0, geodoc::FileSizeOf(path)))))
        return geodoc::ReaderResult::TooLarge;
    // A fresh module, so that nothing of a partial stream reading remains.
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = FormatName;
    GpxBuilder builder(mod);
    const geodoc::ReaderResult result = ReadWholeDocument(path, builder);
    // Finish runs only on Ok; any other result is passed on as it is.
    return result == geodoc::ReaderResult::Ok ? Finish(mod) : result;
}

}  // namespace formats
