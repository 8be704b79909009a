// A bare Qt main window: shows itself maximised, writes the file named by
// its argument once it is up, and ends.

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("W/7"));
    window.showMaximized();
    const QString ready = app.arguments().value(1);
    QTimer::singleShot(0, &window, [&] {
        QFile file(ready);
        if (file.open(QIODevice::WriteOnly))
            file.write("{}");
        window.close();
    });
    return app.exec();
}
