#include "formats/xml_element_text.h"

#include <algorithm>
#include <string>

#include "util/utf8_text.h"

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
    if (!first.next_sibling()) {
        const std::string_view value = first.value();
        if (util::IsValidUtf8(value))
            return value;
        // Repaired once in the node, so a second read finds it sound.
        pugi::xml_node text = first;
        const std::string repaired = util::RepairUtf8(value);
        text.set_value(repaired.data(), repaired.size());
        return std::string_view(text.value(), repaired.size());
    }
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
    if (!util::IsValidUtf8(joined))
        joined = util::RepairUtf8(joined);
    while (first.next_sibling())
        element.remove_child(first.next_sibling());
    pugi::xml_node text = first;
    text.set_value(joined.data(), joined.size());
    return std::string_view(text.value(), joined.size());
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
