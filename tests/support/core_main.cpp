// Test entry for tests that run event loops without a display: one
// QCoreApplication for the whole run, with "." as decimal mark.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <clocale>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
