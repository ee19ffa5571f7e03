#pragma once
// XML access shared by the KML and GPX readers: element texts with the
// single-text-node rule and case-insensitive element names.
#include <pugixml.hpp>

#include <stdexcept>
#include <string_view>

namespace formats {

// Reading the text of an element that holds anything but one text or CDATA
// section (nested elements, mixed content) ends the whole read with this.
class XmlTextError : public std::runtime_error {
public:
    XmlTextError() : std::runtime_error("Element does not contain a single text node") {}
};

// The element's text: empty without children, else its text and CDATA
// children joined (comments and processing instructions between them do
// not count), with ill-formed UTF-8 repaired (util::RepairUtf8). Throws
// XmlTextError when a child is an element.
std::string_view ElementText(pugi::xml_node element);

// The text of the first direct child named exactly `name`; empty when there
// is none.
std::string_view ChildText(pugi::xml_node element, const char* name);

// A name, or the element's name, compared without regard to ASCII case;
// `lower` must be lower case.
bool NameIs(std::string_view name, std::string_view lower);
inline bool NameIs(pugi::xml_node element, std::string_view lower)
{
    return NameIs(element.name(), lower);
}

}  // namespace formats
