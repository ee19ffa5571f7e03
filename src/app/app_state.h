#pragma once
// Process-wide flags shared by the main window and the tool windows. Main
// thread only.
namespace app {

// Caption of the main window and of the program's messages.
inline constexpr char ApplicationTitle[] = "Veltrano";

// Set by each tool window while it exists (each exists at most once).
inline bool LoadFormOpen = false;
inline bool UserWpFormOpen = false;
inline bool MapFormOpen = false;

}  // namespace app
