#pragma once
// The program's own tool windows, made for the main window's buttons over
// its terrain engine and flags.
#include <QWidget>

namespace app {

class MainForm;

QWidget* MakeMapForm(MainForm* owner);
QWidget* MakeLoadForm(MainForm* owner);
QWidget* MakeUserWpForm(MainForm* owner);
// Over the program's settings file and the disk cache of the running tile
// chain (or of the cache folder when no service is in use).
QWidget* MakeMapDataForm(MainForm* owner);

// Sets all the factories of the main window to the ones above.
void UseProgramToolWindows(MainForm& form);

}  // namespace app
