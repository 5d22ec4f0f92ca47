/*
 * Sends key events to a widget through QTest and asks after each step whether the key counts as
 * down. The tracker must be installed before the first event, or the presses would go unrecorded.
 */
#include "platform/system/KeyState.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace sys;

TEST(KeyState, RecordsPressAndReleaseUnderClassicKeyNumbers)
{
    installKeyTracker();
    QWidget widget;
    // Letters and digits use their character code, such as 65 for A. Return and Enter share 13, so
    // each row must release its key before the next begins.
    struct Case {
        Qt::Key key;
        int virtualKey;
    } cases[] = {{Qt::Key_Escape, 27}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},  {Qt::Key_Tab, 9},
                 {Qt::Key_F5, 116},    {Qt::Key_A, 65},      {Qt::Key_7, 55},      {Qt::Key_Delete, 46},
                 {Qt::Key_Down, 40},   {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}};
    for (const Case& c : cases) {
        EXPECT_FALSE(virtualKeyDown(c.virtualKey)) << c.virtualKey;
        QTest::keyPress(&widget, c.key);
        EXPECT_TRUE(virtualKeyDown(c.virtualKey)) << c.virtualKey;
        QTest::keyRelease(&widget, c.key);
        EXPECT_FALSE(virtualKeyDown(c.virtualKey)) << c.virtualKey;
    }
    // Numbers that no key in the table has pressed read as not down.
    EXPECT_FALSE(virtualKeyDown(0));
    EXPECT_FALSE(virtualKeyDown(999));
}
