// Test entry for code that must run without a display: a QCoreApplication
// (no GUI, no widgets) and unattended questions, so that no test can wait on
// a dialog.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("FORMWERK_UNATTENDED", "1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
