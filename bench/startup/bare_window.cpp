// A bare Qt main window: shows itself maximised, writes the file named by
// its argument once it has been painted, and ends. Plain Qt only, so that
// it costs what any Qt program costs to start.

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

namespace {

// Writes the file after the window's first exposure, which paints it.
class ReadyAfterPaint : public QObject
{
public:
    ReadyAfterPaint(QMainWindow *window, QString fileName)
        : QObject(window)
        , m_window(window)
        , m_fileName(std::move(fileName))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, m_window, [this] {
                QFile file(m_fileName);
                if (file.open(QIODevice::WriteOnly))
                    file.write("{}");
                m_window->close();
            });
        }
        return false;
    }

private:
    QMainWindow *m_window;
    QString m_fileName;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("W/7"));
    window.showMaximized();
    window.windowHandle()->installEventFilter(new ReadyAfterPaint(&window, app.arguments().value(1)));
    return app.exec();
}
