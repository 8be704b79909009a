#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace Vel {
class ImageBox;
}

// The picture commands of a picture panel: load a picture from a file, clear
// it, save it to a file. Their small buttons show while the mouse is over
// the panel. A picture that cannot be read is reported and the old one
// stays; a save asks before it overwrites a file and reports a failed write.
// changed() follows every load and clear.
class PictureCommands : public QObject
{
    Q_OBJECT

public:
    enum class FileFormat { Bitmap, Jpeg };

    // The buttons are optional; the panel and picture outlive this object.
    PictureCommands(QWidget *panel, Vel::ImageBox *picture, QAbstractButton *load, QAbstractButton *clear,
                    QAbstractButton *save);

    // The commands as the buttons run them, asking for the file.
    void load();
    void clear();
    void save();

    // Without the file dialog; false when nothing changed or was written.
    bool loadFrom(const QString &fileName);
    bool saveTo(const QString &fileName, FileFormat format);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showButtons(bool shown);

    QPointer<QWidget> m_panel;
    QPointer<Vel::ImageBox> m_picture;
    QList<QPointer<QAbstractButton>> m_buttons;
};
