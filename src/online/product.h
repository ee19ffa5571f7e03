#pragma once
// How the program names itself to the notice service, in the About window
// and in the contact page's query.
#include <QString>

namespace online {

// The identification text a notice reply must carry to be taken.
inline constexpr char ProductId[] = "Veltrano";
inline constexpr char ProductVersion[] = "1.2";
inline constexpr char ProductBuild[] = "012000";

// "version 1.2 (build 012000)"
QString VersionText();

// The name=value pairs that identify the product, joined by "&":
// "product=Veltrano&version=1.2&build=012000".
QString ProductQuery();

// The user-agent text of the notice request.
QString UserAgent();

}  // namespace online
