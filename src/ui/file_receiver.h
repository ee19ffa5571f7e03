#pragma once
// A tool window that reads a file handed to it from outside (the command
// line, another copy of the program) as if the file had been dropped on it.
#include <QString>

namespace ui {

class FileReceiver {
public:
    virtual ~FileReceiver() = default;
    virtual void ReadDroppedFile(const QString& path) = 0;
};

}  // namespace ui
