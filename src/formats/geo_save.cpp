// SaveGeoFile: the writers' output through QSaveFile, which writes a
// temporary file beside the target and renames it over the target only
// once everything is written. The one place in formats that uses Qt.
#include <QSaveFile>
#include <QString>

#include <exception>
#include <ostream>
#include <streambuf>

#include "formats/geo_writer.h"

namespace formats {
namespace {

// An unbuffered stream buffer over the save file: the writers hand over
// blocks of their own.
class SaveFileBuffer : public std::streambuf {
public:
    explicit SaveFileBuffer(QSaveFile& file) : file_(file) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        return file_.write(text, count) == count ? count : 0;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return file_.write(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    QSaveFile& file_;
};

}  // namespace

std::string SaveGeoFile(const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node, WriteFormat format,
                        const std::string& path)
{
    QSaveFile file(QString::fromStdString(path));
    const auto failure = [&path](const QString& reason) {
        return "Cannot save " + path + ": " + reason.toStdString();
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    SaveFileBuffer buffer(file);
    std::ostream out(&buffer);
    try {
        WriteGeoDocument(tree, node, format, out);
    } catch (const std::exception& error) {
        file.cancelWriting();
        return failure(QString::fromStdString(error.what()));
    }
    if (!out) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

}  // namespace formats
