// Test entry: a real QApplication (offscreen unless a platform is set) so that
// widget tests drive real widgets, and unattended questions so that no test
// can ever wait on a dialog.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FORMWERK_UNATTENDED", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
