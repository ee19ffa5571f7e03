/*
 * Creates a new, empty temporary file with a random eight-character name and returns its path. It
 * uses exclusive creation, so an existing name is never taken over.
 */
#include "geodoc/temp_name.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace geodoc {

std::string NewTempDatName()
{
    static constexpr std::string_view Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
    const std::string folder = QDir::tempPath().toStdString() + "/";
    // A clash of 62^8 names is rare; the bound only stops a loop on a folder
    // where nothing can be created.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder;
        for (int i = 0; i < 8; ++i)
            path += Alphabet[pick(random)];
        path += ".dat";
        // With O_CREAT, O_EXCL makes the call fail with EEXIST when the name exists, which leads
        // to a fresh random name; mode 0600 gives only the owner read and write.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Any other error means the folder itself refuses new files, so further names would not
        // help.
        if (errno != EEXIST)
            throw std::runtime_error("cannot create a temporary file in " + folder + ": " +
                                     std::strerror(errno));
    }
    throw std::runtime_error("cannot find an unused temporary file name in " + folder);
}

}  // namespace geodoc
