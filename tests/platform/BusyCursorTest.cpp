// The busy cursor of sheet operations: shown once however deeply nested,
// taken off by the outermost scope only.

#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

bool WaitCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

TEST(BusyCursor, NestedScopesShowItOnce)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        TuiBusyCursor outer;
        EXPECT_TRUE(WaitCursorShown());
        {
            TuiBusyCursor inner;
            EXPECT_TRUE(WaitCursorShown());
        }
        // The inner scope leaves the outer one's cursor in place.
        EXPECT_TRUE(WaitCursorShown());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, AnotherOverrideCursorComesBack)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        TuiBusyCursor busy;
        EXPECT_TRUE(WaitCursorShown());
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace
