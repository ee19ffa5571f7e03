#pragma once
// The bytes of a tile file kept under the tests' fixtures (tiles/NAME).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tiles {

inline QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(VELTRANO_FIXTURES "/tiles/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

}  // namespace tiles
