/*
 * Drives XmlSubtreeStream over small documents and compares a text trace of its events. Trace
 * enters every element at depth zero and the named containers, and skips every other child.
 * Skipped markup and text collect in the stream's pending buffer. Before each entered element and
 * at each end event, that buffer is printed in brackets and cleared with TakePending. The trace
 * writes "name(" on entering, "name/" for an element that closes itself and ")" on leaving, then
 * ends with DONE or FAIL, so one string shows the structure and exactly which bytes were batched.
 */
#include "formats/xml_subtree_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace formats {
namespace {

// Walks a document, entering the named containers and skipping every other
// child; returns a trace of what was seen.
std::string Trace(const std::string& xml, std::initializer_list<std::string_view> containers)
{
    std::istringstream in(xml);
    XmlSubtreeStream stream(in);
    std::string trace;
    for (;;) {
        // Fail, Done and End are handled first; any other event is treated as a child element
        // whose name, depth and pending text can then be read.
        const auto event = stream.Next();
        if (event == XmlSubtreeStream::Event::Fail)
            return trace + "FAIL";
        if (event == XmlSubtreeStream::Event::Done)
            return trace + "DONE";
        if (event == XmlSubtreeStream::Event::End) {
            // End closes the current entered element; the pending text holds whatever was skipped
            // since the last take, so it is printed before the ")" and then cleared.
            trace += "[" + std::string(stream.Pending()) + "]) ";
            stream.TakePending();
            continue;
        }
        const std::string name(stream.ChildName());
        // Depth zero is the document level, so every top-level element is entered; this is how a
        // second root shows up as a second "gpx/".
        if (stream.Depth() == 0 ||
            std::find(containers.begin(), containers.end(), name) != containers.end()) {
            trace += "[" + std::string(stream.Pending()) + "]";
            stream.TakePending();
            bool empty = false;
            // EnterChild sets empty for an element that closes itself; such an element gets no
            // later End event, so the trace prints "/" and moves on.
            if (!stream.EnterChild(empty))
                return trace + "FAIL";
            trace += name + (empty ? "/ " : "( ");
        } else if (!stream.SkipChild()) {
            return trace + "FAIL";
        }
    }
}

TEST(XmlSubtreeStream, EntersContainersAndBatchesTheRest)
{
    struct Case {
        const char* what;
        std::string xml;
        std::string trace;
    };
    // Cases with a zero byte give their length explicitly, because building a std::string from a
    // plain literal would stop at the first zero byte.
    const std::vector<Case> cases = {
        {"plain", "<gpx><trk><a x='1'/><b>t</b></trk></gpx>", "[]gpx( []trk( [<a x='1'/><b>t</b>]) []) DONE"},
        {"declaration, BOM and comments",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><gpx/>\n<!-- d -->\n",
         "[]gpx/ DONE"},
        {"quoted > and markup inside a subtree",
         "<gpx><w a=\"x>y\"><!-- </w> --><![CDATA[</w>]]><?pi </w>?><n/></w>tail</gpx>",
         "[]gpx( [<w a=\"x>y\"><!-- </w> --><![CDATA[</w>]]><?pi </w>?><n/></w>tail]) DONE"},
        {"blank before > of an end tag", "<gpx><trk></trk ></gpx >", "[]gpx( []trk( []) []) DONE"},
        {"empty container", "<gpx><trk/></gpx>", "[]gpx( []trk/ []) DONE"},
        {"mismatched container end", "<gpx><trk></trkseg></gpx>", "[]gpx( []trk( FAIL"},
        {"truncated subtree", "<gpx><w><n>", "[]gpx( FAIL"},
        {"truncated container", "<gpx><trk>", "[]gpx( []trk( FAIL"},
        {"DOCTYPE", "<!DOCTYPE gpx><gpx/>", "[]gpx/ DONE"},
        {"DOCTYPE with ids", "<!DOCTYPE gpx SYSTEM 'a[>]'><gpx/>", "[]gpx/ DONE"},
        // The parser expands no entity a subset declares: it is stepped over
        // where the parser ends it.
        {"DOCTYPE with subset", "<!DOCTYPE gpx [<!ENTITY e 'x'>]><gpx/>", "[]gpx/ DONE"},
        {"subset with ]> quoted, in a comment and an instruction",
         "<!DOCTYPE gpx [<!ENTITY e \"]>\"><!-- ]> --><?pi ]>?><!ELEMENT gpx ANY>]><gpx/>", "[]gpx/ DONE"},
        {"subset ended early by a lone >", "<!DOCTYPE gpx [ > ]><gpx/>", "FAIL"},
        {"subset with a conditional section", "<!DOCTYPE gpx [<![IGNORE[ x ]]>]><gpx/>", "FAIL"},
        {"subset unclosed", "<!DOCTYPE gpx [<!ENTITY e 'x'><gpx/>", "FAIL"},
        {"subset with a tag", "<!DOCTYPE gpx [<a>]><gpx/>", "FAIL"},
        {"DOCTYPE unclosed", "<!DOCTYPE gpx 'x><gpx/>", "FAIL"},
        {"second DOCTYPE", "<!DOCTYPE gpx><!DOCTYPE gpx><gpx/>", "FAIL"},
        {"DOCTYPE after the root", "<gpx/><!DOCTYPE gpx>", "[]gpx/ FAIL"},
        // The parser stops at a zero byte: such files are left to it.
        {"zero byte in the declaration", std::string("<?xml version=\"1.0\"\0?><gpx/>", 26), "FAIL"},
        {"zero byte in a comment", std::string("<gpx/><!--\0-->", 15), "FAIL"},
        {"zero byte in text", std::string("<gpx><trk/>x\0</gpx>", 20), "FAIL"},
        {"other encoding", "<?xml version='1.0' encoding='ISO-8859-1'?><gpx/>", "FAIL"},
        {"empty encoding name", "<?xml version='1.0' encoding=''?><gpx/>", "FAIL"},
        {"UTF-16", std::string("\xFF\xFE<\0g\0", 6), "FAIL"},
        {"text outside the root", "x<gpx/>", "FAIL"},
        // After the root, text is stepped over and elements are reported for
        // the reader to check.
        {"second root", "<gpx/><gpx/>", "[]gpx/ []gpx/ DONE"},
        {"text after the root", "<gpx/>x & y > z<!-- c -->w", "[]gpx/ DONE"},
        {"end tag after the root", "<gpx/>x</gpx>", "[]gpx/ FAIL"},
        {"no root", "<!-- only -->", "FAIL"},
        {"empty", "", "FAIL"},
    };
    // Only "trk" is named as a container, so in the first case everything inside trk lands in the
    // single batch "<a x='1'/><b>t</b>".
    for (const auto& c : cases) {
        EXPECT_EQ(Trace(c.xml, {"trk"}), c.trace) << c.what;
    }
}

TEST(XmlSubtreeStream, SubtreesLongerThanTheReadChunk)
{
    // Subtrees and markers that straddle the read chunks.
    const std::string big(3 << 20, 'z');
    // big is 3 << 20 = 3145728 bytes, so the element text, the comment and the attribute value
    // each span several read chunks.
    const std::string xml = "<gpx><w>" + big + "</w><!--" + big + "--><v a='" + big + "'/></gpx>";
    // 5 is the length of "<gpx>" and 6 the length of "</gpx>", so the substring drops both tags.
    const std::string content = xml.substr(5, xml.size() - 5 - 6);  // inside <gpx>...</gpx>
    // No containers are named, so only the root is entered, and all three children form one
    // pending batch printed before the root's ")".
    EXPECT_EQ(Trace(xml, {}), "[]gpx( [" + content + "]) DONE");
}

}  // namespace
}  // namespace formats
