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
    const auto type = first.type();
    if ((type != pugi::node_pcdata && type != pugi::node_cdata) || first.next_sibling()) {
        throw XmlTextError();
    }
    return first.value();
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
