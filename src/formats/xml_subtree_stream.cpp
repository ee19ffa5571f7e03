#include "formats/xml_subtree_stream.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include <pugixml.hpp>

namespace formats {
namespace {

constexpr std::size_t ReadChunk = std::size_t{64} << 10;
// Consumed input is dropped from the buffer once this much has piled up.
constexpr std::size_t CompactAt = std::size_t{4} << 20;
constexpr auto npos = std::string::npos;

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The value of encoding="..." in an XML declaration; none when absent.
std::optional<std::string> DeclaredEncoding(std::string_view decl)
{
    const auto at = decl.find("encoding");
    if (at == std::string_view::npos)
        return std::nullopt;
    auto i = decl.find_first_of("\"'", at);
    if (i == std::string_view::npos)
        return std::nullopt;
    const auto end = decl.find(decl[i], i + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    return Lower(decl.substr(i + 1, end - i - 1));
}

// Markup outside the root that the scanner steps over itself (the XML
// declaration, comments) must be what the parser would accept there; with
// `document` it is checked as the start of a document.
bool ParserAccepts(std::string_view markup, bool document)
{
    std::string text(markup);
    if (document)
        text += "<a/>";
    pugi::xml_document doc;
    const unsigned options = pugi::parse_default | (document ? 0u : pugi::parse_fragment);
    return static_cast<bool>(doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8));
}

}  // namespace

XmlSubtreeStream::XmlSubtreeStream(std::istream& in, bool transcoded) : in_(in), transcoded_(transcoded) {}

bool XmlSubtreeStream::Fill()
{
    if (eof_)
        return false;
    const std::size_t old = buf_.size();
    buf_.resize(old + ReadChunk);
    in_.read(buf_.data() + old, static_cast<std::streamsize>(ReadChunk));
    const auto got = static_cast<std::size_t>(in_.gcount());
    buf_.resize(old + got);
    if (got == 0)
        eof_ = true;
    // The parser takes a zero byte for the end of the document; such files
    // are left to the whole-file reading.
    if (std::memchr(buf_.data() + old, 0, got))
        sawZero_ = true;
    return got != 0;
}

int XmlSubtreeStream::At(std::size_t i)
{
    while (i >= buf_.size()) {
        if (!Fill())
            return -1;
    }
    return static_cast<unsigned char>(buf_[i]);
}

std::size_t XmlSubtreeStream::Find(char c, std::size_t from)
{
    for (;;) {
        if (from < buf_.size()) {
            const void* hit = std::memchr(buf_.data() + from, c, buf_.size() - from);
            if (hit)
                return static_cast<std::size_t>(static_cast<const char*>(hit) - buf_.data());
            from = buf_.size();
        }
        if (!Fill())
            return npos;
    }
}

std::size_t XmlSubtreeStream::FindSeq(std::string_view seq, std::size_t from)
{
    for (;;) {
        const auto hit = buf_.find(seq, from);
        if (hit != npos)
            return hit;
        // The sequence may straddle the end of what has been read so far.
        if (buf_.size() >= seq.size())
            from = std::max(from, buf_.size() - seq.size() + 1);
        if (!Fill())
            return npos;
    }
}

bool XmlSubtreeStream::Matches(std::size_t at, std::string_view text)
{
    if (At(at + text.size() - 1) < 0)
        return false;
    return std::string_view(buf_).substr(at, text.size()) == text;
}

// From inside a tag, the position of its closing ">", stepping over quoted
// attribute values (which may hold ">").
std::size_t XmlSubtreeStream::TagEnd(std::size_t from)
{
    std::size_t i = from;
    for (;;) {
        // Scans what has been read; Find and Fill may move the buffer.
        const char* const data = buf_.data();
        const std::size_t size = buf_.size();
        while (i < size && data[i] != '>' && data[i] != '"' && data[i] != '\'')
            ++i;
        if (i < size && data[i] == '>')
            return i;
        if (i < size) {
            const std::size_t close = Find(data[i], i + 1);
            if (close == npos)
                return npos;
            i = close + 1;
        } else if (!Fill()) {
            return npos;
        }
    }
}

// A comment, CDATA section or processing instruction starting at `at`;
// the position after it, or npos for anything else (a DOCTYPE).
std::size_t XmlSubtreeStream::SkipMarkup(std::size_t at)
{
    struct Kind {
        std::string_view open, close;
    };
    static constexpr Kind Kinds[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    for (const Kind& kind : Kinds) {
        if (!Matches(at, kind.open))
            continue;
        const std::size_t close = FindSeq(kind.close, at + kind.open.size());
        return close == npos ? npos : close + kind.close.size();
    }
    return npos;
}

// The parser skips a document type declaration, its internal subset
// included, and expands none of the entities it declares (only the
// predefined ones and character references), so the declaration changes
// nothing and is stepped over here. Its end is found as the parser finds
// it: the first ">" outside quotes, comments and processing instructions
// that closes no markup declaration ("<!ENTITY ...>"); the parser then
// confirms that the declaration ends there. Conditional sections ("<![")
// and anything else the parser would refuse are left to the whole reading.
std::size_t XmlSubtreeStream::SkipDoctype(std::size_t at)
{
    // Declarations are short; a longer one is no reason to hold the file.
    constexpr std::size_t Longest = std::size_t{64} << 10;
    const auto byte = [&](std::size_t i) { return i - at < Longest ? At(i) : -1; };
    // The position after `close`, searched from `i`; npos when it is missing.
    const auto after = [&](std::size_t i, std::string_view close) {
        for (;; ++i) {
            if (byte(i) < 0)
                return npos;
            std::size_t n = 0;
            while (n < close.size() && byte(i + n) == static_cast<unsigned char>(close[n]))
                ++n;
            if (n == close.size())
                return i + n;
        }
    };
    std::size_t depth = 0;  // open markup declarations
    std::size_t i = at + 9;
    for (;;) {
        const int c = byte(i);
        if (c < 0)
            return npos;
        if (c == '"' || c == '\'') {
            i = after(i + 1, c == '"' ? "\"" : "'");
        } else if (c == '<' && byte(i + 1) == '?') {
            i = after(i + 2, "?>");
        } else if (c == '<' && byte(i + 1) == '!' && byte(i + 2) == '-' && byte(i + 3) == '-') {
            i = after(i + 4, "-->");
        } else if (c == '<' && byte(i + 1) == '!' && byte(i + 2) != '-' && byte(i + 2) != '[') {
            ++depth;
            i += 2;
        } else if (c == '<') {
            return npos;
        } else if (c == '>' && depth > 0) {
            --depth;
            ++i;
        } else if (c == '>') {
            break;
        } else {
            ++i;
        }
        if (i == npos)
            return npos;
    }
    const std::string_view doctype = std::string_view(buf_).substr(at, i + 1 - at);
    std::string text(doctype);
    text += "<a/>";
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype,
                         pugi::encoding_utf8))
        return npos;
    std::string_view inside = doctype.substr(9, doctype.size() - 10);
    while (!inside.empty() && IsBlank(static_cast<unsigned char>(inside.front())))
        inside.remove_prefix(1);
    const pugi::xml_node node = doc.first_child();
    if (node.type() != pugi::node_doctype || inside != node.value())
        return npos;
    return i + 1;
}

bool XmlSubtreeStream::SkipEpilogText()
{
    for (;;) {
        const void* lt =
            pos_ < buf_.size() ? std::memchr(buf_.data() + pos_, '<', buf_.size() - pos_) : nullptr;
        if (lt) {
            pos_ = static_cast<std::size_t>(static_cast<const char*>(lt) - buf_.data());
            return true;
        }
        // Nothing pending after the root: the text read so far goes.
        buf_.clear();
        pos_ = pendingStart_ = pendingEnd_ = 0;
        if (!Fill())
            return false;
    }
}

bool XmlSubtreeStream::ReadProlog()
{
    // UTF-16 and UTF-32 files start with a zero byte or a FE/FF mark.
    const int first = At(0);
    if (first == 0 || first == 0xFE || first == 0xFF)
        return false;
    if (Matches(0, "\xEF\xBB\xBF"))
        pos_ = 3;
    if (Matches(pos_, "<?xml") && IsBlank(At(pos_ + 5))) {
        const std::size_t end = FindSeq("?>", pos_);
        if (end == npos)
            return false;
        const std::string_view decl = std::string_view(buf_).substr(pos_, end + 2 - pos_);
        // Anything but UTF-8 (an empty name included) is transcoded by the
        // whole-file reading.
        const auto encoding = DeclaredEncoding(decl);
        if (encoding && *encoding != "utf-8" && *encoding != "utf8" && !transcoded_)
            return false;
        if (!ParserAccepts(decl, true))
            return false;
        pos_ = end + 2;
    }
    pendingStart_ = pendingEnd_ = pos_;
    return true;
}

void XmlSubtreeStream::Compact()
{
    if (pendingStart_ < CompactAt)
        return;
    const std::size_t drop = pendingStart_;
    buf_.erase(0, drop);
    pos_ -= drop;
    pendingStart_ -= drop;
    pendingEnd_ -= drop;
}

XmlSubtreeStream::Event XmlSubtreeStream::Next()
{
    const Event event = NextEvent();
    return sawZero_ ? Event::Fail : event;
}

XmlSubtreeStream::Event XmlSubtreeStream::NextEvent()
{
    if (!prologDone_) {
        if (!ReadProlog())
            return Event::Fail;
        prologDone_ = true;
    }
    Compact();
    for (;;) {
        if (open_.empty() && rootDone_ && !SkipEpilogText())
            return Event::Done;
        const std::size_t lt = Find('<', pos_);
        if (open_.empty()) {
            // Outside the root only blanks and comments are taken plainly.
            const std::size_t end = lt == npos ? buf_.size() : lt;
            for (std::size_t i = pos_; i < end; ++i) {
                if (!IsBlank(static_cast<unsigned char>(buf_[i])))
                    return Event::Fail;
            }
            if (lt == npos)
                return rootDone_ ? Event::Done : Event::Fail;
        } else if (lt == npos) {
            return Event::Fail;
        }
        const int next = At(lt + 1);
        if (open_.empty() && !rootDone_ && !doctypeDone_ && Matches(lt, "<!DOCTYPE")) {
            const std::size_t after = SkipDoctype(lt);
            if (after == npos)
                return Event::Fail;
            doctypeDone_ = true;
            pos_ = after;
            continue;
        }
        if (next == '!' || next == '?') {
            if (open_.empty() && !Matches(lt, "<!--"))
                return Event::Fail;
            const std::size_t after = SkipMarkup(lt);
            if (after == npos)
                return Event::Fail;
            if (open_.empty() && !ParserAccepts(std::string_view(buf_).substr(lt, after - lt), false)) {
                return Event::Fail;
            }
            pos_ = after;
            continue;
        }
        if (next == '/') {
            if (open_.empty())
                return Event::Fail;
            const std::size_t gt = Find('>', lt + 2);
            if (gt == npos)
                return Event::Fail;
            std::string_view name = std::string_view(buf_).substr(lt + 2, gt - lt - 2);
            while (!name.empty() && IsBlank(static_cast<unsigned char>(name.back())))
                name.remove_suffix(1);
            if (name != open_.back())
                return Event::Fail;
            pendingEnd_ = lt;
            pos_ = gt + 1;
            open_.pop_back();
            if (open_.empty())
                rootDone_ = true;
            return Event::End;
        }
        // Elements after the root are passed on like any child: the parser
        // has to accept them, though they are not read.
        std::size_t i = lt + 1;
        for (int c = At(i); c >= 0 && !IsBlank(c) && c != '/' && c != '>'; c = At(++i)) {
        }
        if (i == lt + 1)
            return Event::Fail;
        childName_.assign(buf_, lt + 1, i - lt - 1);
        pos_ = pendingEnd_ = lt;
        if (open_.empty())
            pendingStart_ = lt;  // nothing of the prolog is content
        return Event::Child;
    }
}

bool XmlSubtreeStream::SkipChild()
{
    std::size_t p = pos_;
    int depth = 0;
    for (;;) {
        const int next = At(p + 1);
        if (next == '!' || next == '?') {
            p = SkipMarkup(p);
            if (p == npos)
                return false;
        } else if (next == '/') {
            const std::size_t gt = Find('>', p + 2);
            if (gt == npos)
                return false;
            p = gt + 1;
            if (--depth == 0)
                break;
        } else {
            const std::size_t gt = TagEnd(p + 1);
            if (gt == npos)
                return false;
            const bool selfClosing = buf_[gt - 1] == '/';
            p = gt + 1;
            if (!selfClosing) {
                ++depth;
            } else if (depth == 0) {
                break;
            }
        }
        p = Find('<', p);
        if (p == npos)
            return false;
    }
    pos_ = pendingEnd_ = p;
    return true;
}

bool XmlSubtreeStream::EnterChild(bool& empty)
{
    const std::size_t gt = TagEnd(pos_ + 1);
    if (gt == npos)
        return false;
    startTag_.assign(buf_, pos_, gt + 1 - pos_);
    empty = buf_[gt - 1] == '/';
    pos_ = pendingStart_ = pendingEnd_ = gt + 1;
    if (!empty) {
        open_.push_back(childName_);
    } else if (open_.empty()) {
        rootDone_ = true;
    }
    return true;
}

std::string_view XmlSubtreeStream::Pending() const
{
    return std::string_view(buf_).substr(pendingStart_, pendingEnd_ - pendingStart_);
}

void XmlSubtreeStream::TakePending()
{
    pendingStart_ = pendingEnd_ = pos_;
}

bool XmlSubtreeStream::ParsePendingInPlace(pugi::xml_document& batch)
{
    // The parser writes only inside the range it gets, and nothing there is
    // scanned again.
    const bool parsed = static_cast<bool>(
        batch.load_buffer_inplace(buf_.data() + pendingStart_, pendingEnd_ - pendingStart_,
                                  pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8));
    TakePending();
    return parsed;
}

bool EnterCheckedChild(XmlSubtreeStream& stream, bool& empty)
{
    if (!stream.EnterChild(empty))
        return false;
    std::string tag(stream.StartTag());
    if (!empty)
        tag += "</" + std::string(stream.ChildName()) + ">";
    pugi::xml_document doc;
    return static_cast<bool>(doc.load_buffer(
        tag.data(), tag.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8));
}

bool SkipCheckedEpilog(XmlSubtreeStream& stream)
{
    for (;;) {
        const XmlSubtreeStream::Event event = stream.Next();
        if (event == XmlSubtreeStream::Event::Done)
            return true;
        if (event != XmlSubtreeStream::Event::Child || !stream.SkipChild())
            return false;
        const std::string_view pending = stream.Pending();
        pugi::xml_document ignored;
        const bool parsed = static_cast<bool>(ignored.load_buffer(
            pending.data(), pending.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8));
        stream.TakePending();
        if (!parsed)
            return false;
    }
}

}  // namespace formats
