/*
 * Tests that work handed to FirstPaint::then runs once a widget has been painted, runs as well for
 * a window already on screen, and is dropped when its context object dies first. The work only
 * sets local variables, which each test reads after letting the event loop run.
 */
#include <platform/windows/FirstPaint.h>

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// Counts its paints.
class PaintedWidget : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class tst_FirstPaint : public QObject
{
    Q_OBJECT

private slots:
    void runsAfterTheFirstPaint();
    void shownWindowRunsAtOnce();
    void goneContextDropsTheWork();
};

void tst_FirstPaint::runsAfterTheFirstPaint()
{
    QWidget window;
    auto *child = new PaintedWidget;
    child->setParent(&window);
    window.resize(200, 100);
    window.show();
    // -1 means the work has not run, 0 would mean it ran before the child's first paint.
    int paintsSeen = -1;
    Vel::FirstPaint::then(child, &window, [&] { paintsSeen = child->paints; });
    QCOMPARE(paintsSeen, -1);
    QTRY_VERIFY(paintsSeen >= 0);
    QVERIFY(paintsSeen > 0);
}

void tst_FirstPaint::shownWindowRunsAtOnce()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    Vel::FirstPaint::then(&window, &window, [&] { ran = true; });
    QTRY_VERIFY(ran);
}

void tst_FirstPaint::goneContextDropsTheWork()
{
    QWidget window;
    window.show();
    bool ran = false;
    auto *context = new QObject;
    Vel::FirstPaint::then(&window, context, [&] { ran = true; });
    delete context;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The extra wait gives work that was merely late the time to show up.
    QTest::qWait(50);
    QVERIFY(!ran);
}

QTEST_MAIN(tst_FirstPaint)
#include "tst_firstpaint.moc"
