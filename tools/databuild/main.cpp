// veltrano-databuild: turns the pinned public data sources into the
// resources compiled into Veltrano. One sub-command per resource, so the
// build reruns only the step whose inputs changed.
#include "etopo5_grid.h"
#include "file_io.h"
#include "globe_logo.h"
#include "resource_list.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

void RequireArgs(const Args& args, std::size_t count, const char* usage)
{
    if (args.size() != count)
        throw std::runtime_error(std::string("usage: veltrano-databuild ") + usage);
}

QImage LoadImage(const std::string& path)
{
    const std::string bytes = databuild::ReadFileBytes(path);
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        throw std::runtime_error("cannot decode the image " + path);
    return image;
}

std::string EncodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("cannot encode JPEG: " + writer.errorString().toStdString());
    return bytes.toStdString();
}

void MakeLogo(const Args& args)
{
    RequireArgs(args, 2, "logo WORLD_IMAGE OUT_JPEG");
    const QImage logo = databuild::DrawGlobe(LoadImage(args[0]), databuild::GlobeView{});
    databuild::WriteFileBytes(args[1], EncodeJpeg(logo, 92));
}

void MakeElevation(const Args& args)
{
    RequireArgs(args, 2, "etopo5 ETOPO5_CDF OUT");
    databuild::WriteFileBytes(args[1], databuild::ZlibCompress(databuild::EtopoGridBytes(databuild::ReadFileBytes(args[0]))));
}

// qrc OUT_QRC ITEM...: an item NAME=FILE names one resource, any other item
// is a folder whose every file becomes a resource.
void MakeResourceList(const Args& args)
{
    if (args.size() < 2)
        throw std::runtime_error("usage: veltrano-databuild qrc OUT_QRC NAME=FILE|FOLDER...");
    std::vector<databuild::ResourceEntry> entries;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& item = args[i];
        const auto equals = item.find('=');
        if (equals == std::string::npos) {
            const auto folder = databuild::EntriesOfFolder(item);
            entries.insert(entries.end(), folder.begin(), folder.end());
        } else {
            const std::filesystem::path file = item.substr(equals + 1);
            if (!std::filesystem::is_regular_file(file))
                throw std::runtime_error("no file " + file.string());
            entries.push_back({item.substr(0, equals), std::filesystem::absolute(file)});
        }
    }
    databuild::WriteFileBytes(args[0], databuild::ResourceCollectionText(entries));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // image plugins are found through it
    const std::map<std::string, std::function<void(const Args&)>> commands{
        {"etopo5", MakeElevation},
        {"logo", MakeLogo},
        {"qrc", MakeResourceList},
    };
    if (argc < 2 || !commands.count(argv[1])) {
        std::fprintf(stderr, "usage: veltrano-databuild COMMAND ARGS...; commands:");
        for (const auto& [name, run] : commands)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const Args args(argv + 2, argv + argc);
    const auto start = std::chrono::steady_clock::now();
    try {
        commands.at(argv[1])(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "veltrano-databuild %s: %s\n", argv[1], error.what());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("veltrano-databuild %s: done in %.2f s\n", argv[1], took.count());
    return 0;
}
