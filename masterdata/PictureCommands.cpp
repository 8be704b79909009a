/*
 * Lets the user load, clear and save the picture of an ImageBox through buttons that appear over
 * its panel. The constructor wires the buttons to load, clear and save; eventFilter watches the
 * panel and showButtons shows or hides them. load and save ask for a file and pass it to loadFrom
 * and saveTo, which do the work and report a failure. The box itself holds the picture, and
 * changed() is emitted after it was replaced or emptied.
 */
#include "PictureCommands.h"

#include <masterdata/routines/JpegCodec.h>
#include <masterdata/routines/PictureFiles.h>

#include <platform/core/VelmoraError.h>
#include <platform/widgets/ImageBox.h>
#include <platform/windows/DialogService.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStyle>

using Vel::DialogService;

namespace {

const QString bitmapFilter = QStringLiteral("Bitmaps (*.bmp)");
const QString jpegFilter = QStringLiteral("JPEG Image File (*.jpg)");

QByteArray encoded(const QImage &picture, PictureCommands::FileFormat format)
{
    if (format == PictureCommands::FileFormat::Jpeg)
        return JpegCodec::encode(picture, 90);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 has no alpha channel, so transparency is not kept in the bitmap.
    if (!QImageWriter(&buffer, "bmp").write(picture.convertToFormat(QImage::Format_RGB888)))
        throw Vel::VelmoraError(QStringLiteral("无法生成位图"));
    return bytes;
}

} // namespace

// The panel becomes the parent, so this object is deleted with it at the latest.
PictureCommands::PictureCommands(QWidget *panel, Vel::ImageBox *picture, QAbstractButton *load, QAbstractButton *clear,
                                 QAbstractButton *save)
    : QObject(panel)
    , m_panel(panel)
    , m_picture(picture)
{
    const struct {
        QAbstractButton *button;
        QStyle::StandardPixmap icon;
        void (PictureCommands::*command)();
    } commands[] = {
        {load, QStyle::SP_DialogOpenButton, &PictureCommands::load},
        {clear, QStyle::SP_DialogDiscardButton, &PictureCommands::clear},
        {save, QStyle::SP_DialogSaveButton, &PictureCommands::save},
    };
    for (const auto &entry : commands) {
        if (!entry.button)
            continue;
        entry.button->setIcon(panel->style()->standardIcon(entry.icon));
        // A click leaves the keyboard focus where it was.
        entry.button->setFocusPolicy(Qt::NoFocus);
        // Keeps the button above sibling widgets that would cover it.
        entry.button->raise();
        connect(entry.button, &QAbstractButton::clicked, this, entry.command);
        m_buttons << entry.button;
    }
    panel->installEventFilter(this);
    // Hidden until the first Enter event on the panel.
    showButtons(false);
}

void PictureCommands::showButtons(bool shown)
{
    // The entries are QPointers and turn null when a button is destroyed first.
    for (QAbstractButton *button : std::as_const(m_buttons)) {
        if (button)
            button->setVisible(shown);
    }
}

bool PictureCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The panel keeps the mouse while it is over the picture or a button.
    if (watched == m_panel && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        showButtons(event->type() == QEvent::Enter);
    // The event is only watched: the base returns false, so the panel still gets it.
    return QObject::eventFilter(watched, event);
}

void PictureCommands::load()
{
    QFileDialog dialog(m_panel, QStringLiteral("载入图片"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif *.JPG *.JPEG)"),
                           QStringLiteral("所有文件 (*)")});
    if (DialogService::exec(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        loadFrom(dialog.selectedFiles().constFirst());
}

bool PictureCommands::loadFrom(const QString &fileName)
{
    QImage image;
    try {
        // A JPEG passes through the shared converter; other formats load directly.
        QImageReader reader(JpegToBmpFile(fileName));
        image = reader.read();
    } catch (const Vel::VelmoraError &) {
        // A failed conversion ends as a null image, so it takes the same way out as an unreadable
        // file.
        image = QImage();
    }
    if (image.isNull()) {
        DialogService::error(QStringLiteral("文件 %1 不是可以识别的图片，图片未改变。").arg(QFileInfo(fileName).fileName()),
                             m_panel);
        return false;
    }
    m_picture->setPicture(image);
    emit changed();
    return true;
}

void PictureCommands::clear()
{
    if (DialogService::message(DialogService::Kind::Information, QStringLiteral("是否确定清空？"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, m_panel)
        != QMessageBox::Yes)
        return;
    // With an empty box nothing changes, so changed() is not emitted.
    if (!m_picture->hasPicture())
        return;
    m_picture->clear();
    emit changed();
}

void PictureCommands::save()
{
    if (!m_picture->hasPicture())
        return;
    QFileDialog dialog(m_panel, QStringLiteral("保存图片"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // We ask ourselves, once the suffix is known.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({bitmapFilter, jpegFilter});
    if (DialogService::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen filter decides the format, not the typed name; anything but jpegFilter means a
    // bitmap.
    const FileFormat format = dialog.selectedNameFilter() == jpegFilter ? FileFormat::Jpeg : FileFormat::Bitmap;
    QString fileName = dialog.selectedFiles().constFirst();
    const QString suffix = format == FileFormat::Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
    // With the JPEG filter photo becomes photo.jpg, photo.JPG stays, and photo.bmp becomes
    // photo.bmp.jpg.
    if (!fileName.endsWith(suffix, Qt::CaseInsensitive))
        fileName += suffix;
    if (QFileInfo::exists(fileName)
        && !DialogService::askYesNo(QStringLiteral("文件 %1 已存在，是否覆盖？").arg(fileName), m_panel))
        return;
    saveTo(fileName, format);
}

bool PictureCommands::saveTo(const QString &fileName, FileFormat format)
{
    QString failure;
    try {
        // Encoding comes before the file is opened, so a failure there leaves the target
        // untouched.
        const QByteArray bytes = encoded(m_picture->picture(), format);
        // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed or
        // short write leaves an existing file as it was.
        QSaveFile file(fileName);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return true;
        failure = file.errorString();
    } catch (const Vel::VelmoraError &e) {
        failure = e.message();
    }
    DialogService::error(QStringLiteral("图片无法保存到 %1：%2").arg(fileName, failure), m_panel);
    return false;
}
