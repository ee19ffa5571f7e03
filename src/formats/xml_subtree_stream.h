#pragma once
// Walks a large UTF-8 XML file without building its whole DOM. The caller
// descends into chosen container elements (gpx, trk, trkseg, rte; kml,
// Document, Folder) and lets
// every other child pass into a pending batch of complete subtrees, which it
// parses with pugixml as a fragment. Peak memory is then one batch plus the
// read buffer instead of the DOM of the whole file.
//
// The scanner only finds element boundaries; it does not judge names,
// attributes or text: pugixml does when parsing a batch or a start tag.
// Whenever the file holds something the scanner does not handle plainly (a
// DOCTYPE with a conditional section, a non-UTF-8 declaration, text before
// the root, a zero byte, a malformed tag), it fails, and the caller falls back to
// parsing the whole file, which then decides what the file is.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}

namespace formats {

class XmlSubtreeStream {
public:
    enum class Event {
        Child,  // a child element starts: ChildName(); SkipChild or EnterChild next
        End,    // the current container's end tag was consumed
        Done,   // the document ended cleanly after the root element (and
                // after text and elements following it; elements there are
                // reported as Child, to be skipped and checked)
        Fail,   // not handled here; parse the whole file instead
    };

    // `transcoded`: `in` gives UTF-8 converted from the encoding the XML
    // declaration names, which is then no reason to fail.
    explicit XmlSubtreeStream(std::istream& in, bool transcoded = false);

    // Room for `bytes` of input (the size of the file, at most), reserved
    // before reading: a subtree as large as the file then grows in place
    // instead of being copied at every doubling. Untouched room costs
    // address space only.
    void Reserve(std::size_t bytes) { buf_.reserve(bytes); }

    Event Next();
    std::string_view ChildName() const { return childName_; }

    // Moves the child's whole subtree into the pending batch.
    bool SkipChild();

    // Consumes the child's start tag (the pending batch must have been taken)
    // and makes it the current container. `empty` is set for "<x/>", which
    // does not become a container. StartTag() holds the tag's text.
    bool EnterChild(bool& empty);
    std::string_view StartTag() const { return startTag_; }

    // The content met since the last TakePending: complete subtrees and the
    // text between them, ready to be parsed as an XML fragment.
    std::string_view Pending() const;
    void TakePending();
    // Parses the pending content as a fragment into `batch` in place, without
    // a copy, and takes it. The batch's texts live in the stream's buffer:
    // it must be done with before the stream moves on.
    bool ParsePendingInPlace(pugi::xml_document& batch);

    std::size_t Depth() const { return open_.size(); }

private:
    int At(std::size_t i);
    bool Fill();
    std::size_t Find(char c, std::size_t from);
    std::size_t FindSeq(std::string_view seq, std::size_t from);
    bool Matches(std::size_t at, std::string_view text);
    std::size_t TagEnd(std::size_t from);
    std::size_t SkipMarkup(std::size_t at);
    std::size_t SkipDoctype(std::size_t at);
    // After the root the parser drops text, whatever it holds: it is stepped
    // over up to the next "<" without being held. False at the end.
    bool SkipEpilogText();
    bool ReadProlog();
    void Compact();
    Event NextEvent();

    std::istream& in_;
    std::string buf_;
    std::size_t pos_ = 0;           // scan position
    std::size_t pendingStart_ = 0;  // the pending batch is [pendingStart_, pendingEnd_)
    std::size_t pendingEnd_ = 0;
    bool eof_ = false;
    bool sawZero_ = false;
    bool prologDone_ = false;
    bool rootDone_ = false;
    bool doctypeDone_ = false;
    bool transcoded_ = false;
    std::vector<std::string> open_;  // names of the open containers
    std::string childName_;
    std::string startTag_;
};

// EnterChild, and the start tag must parse as well (its attributes are not
// used by the readers, but the whole reading would refuse a broken one).
bool EnterCheckedChild(XmlSubtreeStream& stream, bool& empty);

// After the root's end: what follows is not read, but its elements must
// parse as they would in the whole document. True when the document ended
// cleanly.
bool SkipCheckedEpilog(XmlSubtreeStream& stream);

}  // namespace formats
