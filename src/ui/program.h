#pragma once
// What the main window and the tool windows share: the program's title and
// which tool windows exist. Main thread only.
namespace ui {

// Caption of the main window and of the program's messages.
inline constexpr char ApplicationTitle[] = "Veltrano";

// The program's flags. The main window owns one object and hands it to each
// tool window it makes; a tool window sets its own flag while it exists (each
// exists at most once).
struct ProgramFlags {
    bool LoadFormOpen = false;
    bool UserWpFormOpen = false;
    bool MapFormOpen = false;
    bool MapDataFormOpen = false;
};

}  // namespace ui
