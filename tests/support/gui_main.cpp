// Test entry for widget and GL tests: one QApplication for the whole run,
// with "." as decimal mark as the program itself sets it.
#include <gtest/gtest.h>
#include <QApplication>
#include <clocale>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
