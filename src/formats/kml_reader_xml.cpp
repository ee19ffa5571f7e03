#include "formats/kml_reader_xml.h"

#include <algorithm>

namespace formats {
namespace {

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view ElementText(pugi::xml_node element)
{
    const pugi::xml_node first = element.first_child();
    // Empty texts are "" rather than a null view: copying a null pointer,
    // even zero bytes of it, is undefined.
    if (!first)
        return "";
    const auto isText = [](pugi::xml_node node) {
        return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
    };
    if (!isText(first))
        throw XmlTextError();
    if (!first.next_sibling())
        return first.value();
    // A comment, a processing instruction or a CDATA section splits a text
    // into several nodes (the parser drops the comments and instructions
    // themselves). Joined once into the first node, so a second read is
    // as quick as for one node.
    std::string joined;
    for (pugi::xml_node part = first; part; part = part.next_sibling()) {
        if (!isText(part))
            throw XmlTextError();
        joined += part.value();
    }
    while (first.next_sibling())
        element.remove_child(first.next_sibling());
    pugi::xml_node text = first;
    text.set_value(joined.c_str());
    return text.value();
}

std::string_view ChildText(pugi::xml_node element, const char* name)
{
    const pugi::xml_node child = element.child(name);
    return child ? ElementText(child) : std::string_view("");
}

bool NameIs(std::string_view name, std::string_view lower)
{
    return name.size() == lower.size() && std::equal(name.begin(), name.end(), lower.begin(),
                                                     [](char a, char b) { return LowerAscii(a) == b; });
}

}  // namespace formats
