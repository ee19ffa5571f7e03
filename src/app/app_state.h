#pragma once
// Process-wide flags and folders shared by the main window, the terrain
// engine and the tool windows. Main thread only.
#include <string>

class Camera;

namespace app {

// Caption of the main window and of the program's messages.
inline constexpr char ApplicationTitle[] = "Veltrano";

// False until the terrain engine has been placed at a position; until then
// every frame draws the start screen.
inline bool TerrainReady = false;

// Set by each tool window while it exists (each exists at most once).
inline bool LoadFormOpen = false;
inline bool UserWpFormOpen = false;
inline bool MapFormOpen = false;

// Folder of the executable and the temporary folder, each ending in "/".
inline std::string AppDir;
inline std::string TempDir;

// The one camera, owned by the main window; null before and after it.
inline Camera* Camera = nullptr;

}  // namespace app
