#pragma once
// The program's built-in resources (tiles, tables, images, the sample KMZ),
// found by name without regard to case, as Qt resources under ":/veltrano/".
#include <QByteArray>
#include <string_view>

namespace resources {

// The bytes of the named resource, or an empty array when there is none.
QByteArray FindResource(std::string_view name);

// Whether the named resource exists and is not empty.
bool HasResource(std::string_view name);

}  // namespace resources
