#pragma once
// Small raster files made at test time with GDAL's command-line programs
// (gdal-bin): heights over a piece of the Alps, in latitude and longitude
// or in UTM, and checkerboard images, all north of Aosta.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cmath>

namespace tiles {

// The heights' square: 45.5..46 N, 7..7.5 E in 0.01 degree cells.
inline constexpr double HeightsWest = 7.0;
inline constexpr double HeightsSouth = 45.5;
inline constexpr double HeightsCell = 0.01;
inline constexpr int HeightsCells = 50;
inline constexpr double HeightsNoData = -9999;

// A ramp steep enough that a position half a cell off shows by metres.
inline double RampHeight(double lat, double lon)
{
    return 500.0 + 2000.0 * (lat - HeightsSouth) + 1000.0 * (lon - HeightsWest);
}

// Runs one of GDAL's programs; fails the test when it fails.
inline bool RunGdal(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// An ESRI ASCII grid of the ramp's heights at the cells' centres; cells for
// which `hole` is true hold the no-data value.
template <typename Hole>
inline void WriteRampGrid(const QString& path, Hole hole)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString text =
        QStringLiteral("ncols %1\nnrows %1\nxllcorner %2\nyllcorner %3\ncellsize %4\nNODATA_value %5\n")
            .arg(HeightsCells)
            .arg(HeightsWest)
            .arg(HeightsSouth)
            .arg(HeightsCell)
            .arg(HeightsNoData);
    for (int i = 0; i < HeightsCells; ++i) {  // rows from the north
        const double lat = HeightsSouth + (HeightsCells - i - 0.5) * HeightsCell;
        for (int j = 0; j < HeightsCells; ++j) {
            const double lon = HeightsWest + (j + 0.5) * HeightsCell;
            text += QString::number(hole(i, j) ? HeightsNoData : RampHeight(lat, lon), 'f', 3) +
                    (j + 1 < HeightsCells ? QLatin1Char(' ') : QLatin1Char('\n'));
        }
    }
    file.write(text.toLatin1());
}

// The ramp as a GeoTIFF in latitude and longitude (EPSG:4326).
template <typename Hole>
inline bool MakeRampTiff(const QString& folder, const QString& name, Hole hole)
{
    const QString grid = folder + QLatin1Char('/') + name + QStringLiteral(".asc");
    WriteRampGrid(grid, hole);
    const bool made =
        RunGdal(QStringLiteral("gdal_translate"),
                {QStringLiteral("-q"), QStringLiteral("-a_srs"), QStringLiteral("EPSG:4326"),
                 QStringLiteral("-ot"), QStringLiteral("Float32"), grid, folder + QLatin1Char('/') + name});
    QFile::remove(grid);
    return made;
}

inline bool MakeRampTiff(const QString& folder, const QString& name)
{
    return MakeRampTiff(folder, name, [](int, int) { return false; });
}

// A checkerboard of squares of `square` pixels, red where the square's row
// and column add up to an even number, blue elsewhere, placed with its
// north-west corner at (north, west) and pixels of `pixel` degrees.
// Pixels for which `clear` is true are transparent (the file then has an
// alpha band).
template <typename Clear>
inline bool MakeCheckerTiff(const QString& path, int side, int square, double west, double north,
                            double pixel, Clear clear, bool alpha)
{
    QImage image(side, side, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool red = ((y / square) + (x / square)) % 2 == 0;
            const QColor colour = red ? QColor(255, 0, 0) : QColor(0, 0, 255);
            image.setPixelColor(x, y, clear(x, y) ? QColor(0, 0, 0, 0) : colour);
        }
    }
    const QString png = path + QStringLiteral(".png");
    if (!image.save(png, "PNG")) {
        ADD_FAILURE() << "cannot write " << png.toStdString();
        return false;
    }
    const bool made = RunGdal(QStringLiteral("gdal_translate"),
                              {QStringLiteral("-q"), QStringLiteral("-a_srs"), QStringLiteral("EPSG:4326"),
                               QStringLiteral("-a_ullr"), QString::number(west, 'f', 6),
                               QString::number(north, 'f', 6), QString::number(west + side * pixel, 'f', 6),
                               QString::number(north - side * pixel, 'f', 6), png, path});
    QFile::remove(png);
    return made;
}

}  // namespace tiles
