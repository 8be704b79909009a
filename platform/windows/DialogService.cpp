/*
 * Answers message boxes, modal dialogs and file dialogs either on screen or, while scripted, from
 * a queue of steps. The calls share one State: the queue functions and loadScript() append steps
 * at the back, while message(), exec(), chooseFile() and scriptedProgress() take the front step
 * only if it is of their own sort, and record what was asked. A step of another sort stays where
 * it is and the call falls back to its unanswered result, so steps must be queued in the order the
 * windows open. The file functions also share the last folder used.
 */
#include "DialogService.h"

#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QHash>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

#include <deque>

namespace Vel {

namespace {

struct State
{
    QString programTitle;
    QString lastFolder; // of the last file chosen in a file dialog
    bool scripted = false;
    bool scriptLoaded = false;
    std::deque<DialogService::Step> steps;
    // Appended when a window is finished, so a box opened from within another is recorded before
    // the outer one.
    QList<DialogService::Shown> shown;
};

State &state()
{
    static State s;
    if (!s.scriptLoaded) {
        // Set before loading, because loadScript() calls setScripted() and the queue functions,
        // which come back here; with the flag still false they would start loading the script
        // again.
        s.scriptLoaded = true;
        const QString script = qEnvironmentVariable("VELMORA_DIALOG_SCRIPT");
        if (!script.isEmpty()) {
            QString error;
            if (!DialogService::loadScript(script, &error))
                qWarning("dialog script: %s", qPrintable(error));
        }
    }
    return s;
}

QMessageBox::Icon iconOf(DialogService::Kind kind)
{
    switch (kind) {
    case DialogService::Kind::Warning:
        return QMessageBox::Warning;
    case DialogService::Kind::Error:
        return QMessageBox::Critical;
    case DialogService::Kind::Confirmation:
    case DialogService::Kind::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

// Case does not matter: "Yes" is looked up as "yes". An unknown name gives NoButton.
QMessageBox::StandardButton buttonFromName(const QString &name)
{
    static const QHash<QString, QMessageBox::StandardButton> buttons{
        {QStringLiteral("yes"), QMessageBox::Yes},       {QStringLiteral("no"), QMessageBox::No},
        {QStringLiteral("ok"), QMessageBox::Ok},         {QStringLiteral("cancel"), QMessageBox::Cancel},
        {QStringLiteral("abort"), QMessageBox::Abort},   {QStringLiteral("retry"), QMessageBox::Retry},
        {QStringLiteral("ignore"), QMessageBox::Ignore},
    };
    return buttons.value(name.toLower(), QMessageBox::NoButton);
}

QString windowTitle()
{
    const State &s = state();
    if (!s.programTitle.isEmpty())
        return s.programTitle;
    return QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("提示")
                                                            : QApplication::applicationDisplayName();
}

// A box is as wide as its text; a short text would cut the title off.
void keepTitleWhole(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int frame = 120; // window buttons and icon of the title bar
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + frame;
    // An empty last row across all columns: its minimum width, the title's plus the frame's,
    // widens the whole box.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

QMessageBox::StandardButton DialogService::message(Kind kind, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton,
                                                   QWidget *parent, const QString &title)
{
    State &s = state();
    const QString caption = title.isEmpty() ? windowTitle() : title;
    if (s.scripted) {
        Shown record{kind, text, caption, {}};
        // Without a fitting step the box answers itself: askYesNo() passes Yes and No with no
        // default, so it gets No; information() names Ok as its default and gets Ok.
        QMessageBox::StandardButton answer = defaultButton;
        if (answer == QMessageBox::NoButton) {
            // Like Escape: the single button, or No/Cancel.
            if (buttons & QMessageBox::Cancel)
                answer = QMessageBox::Cancel;
            else if (buttons & QMessageBox::No)
                answer = QMessageBox::No;
            else if (buttons & QMessageBox::Ok)
                answer = QMessageBox::Ok;
            else if (buttons & QMessageBox::Yes)
                answer = QMessageBox::Yes;
        }
        if (!s.steps.empty() && s.steps.front().button != QMessageBox::NoButton) {
            // Copied and removed before whileShown runs, since that may open further boxes, which
            // must find the following step at the front.
            const Step step = s.steps.front();
            s.steps.pop_front();
            if (step.whileShown)
                step.whileShown();
            answer = step.button;
            record.answered = true;
        }
        record.answer = answer;
        s.shown.append(record);
        return answer;
    }

    QMessageBox box(iconOf(kind), caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    keepTitleWhole(box);
    return QMessageBox::StandardButton(box.exec());
}

// On screen this is dialog->exec(). Scripted, the dialog is shown without an event loop of its own
// and driven by the queued actions, so the call returns once the dialog finishes or the steps for
// it run out.
int DialogService::exec(QDialog *dialog)
{
    State &s = state();
    WindowPlacement::prepareDialog(dialog);
    if (!s.scripted)
        return dialog->exec();

    Shown record{Kind::Dialog, QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle(), {}};
    bool finished = false;
    // accept() and reject() both emit finished(), which is how the loop learns that an action
    // closed the dialog.
    const QMetaObject::Connection c =
        QObject::connect(dialog, &QDialog::finished, dialog, [&finished] { finished = true; });
    // Clears a result left from an earlier run of the same dialog object.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    // A dialog may refuse an accept (a wrong password) and stay open for the
    // next step; without steps it is rejected.
    while (!finished && !s.steps.empty() && s.steps.front().action) {
        // The action may itself raise messages that take steps, so this one leaves the queue
        // first.
        const Step step = s.steps.front();
        s.steps.pop_front();
        record.answered = true;
        step.action(dialog);
        QApplication::processEvents();
    }
    if (!finished)
        dialog->reject();
    // The lambda refers to a local variable, and the dialog may outlive this call.
    QObject::disconnect(c);
    dialog->hide();
    record.answer = dialog->result();
    s.shown.append(record);
    return dialog->result();
}

namespace {

// Characters no file name may hold on the desktops the system runs on.
QString fileNameFrom(const QString &text)
{
    // Unfit characters become underscores one for one, and dots and spaces at the end are dropped,
    // so "a/b: c. " turns into "a_b_ c".
    QString name;
    for (const QChar c : text)
        name += c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c) ? u'_' : c;
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name.trimmed();
}

// The last folder wins over directory only while it still exists. With folder /tmp, base name
// "report" and suffix "pdf" the result is /tmp/report.pdf; with no usable name it is the folder
// alone, which is what openFileName() relies on.
QString proposedFile(const QString &directory, const QString &baseName, const QString &suffix)
{
    State &s = state();
    const QString folder = !s.lastFolder.isEmpty() && QFileInfo(s.lastFolder).isDir() ? s.lastFolder : directory;
    const QString name = fileNameFrom(baseName);
    if (name.isEmpty())
        return folder;
    return QDir(folder).filePath(suffix.isEmpty() ? name : name + u'.' + suffix);
}

// Shared by saving and opening. It returns an empty string on cancel, whether by the user, by a
// step with an empty name or for want of a file step, and only a chosen file changes the folder
// remembered for next time.
QString chooseFile(QFileDialog::AcceptMode mode, const QString &caption, const QString &proposed,
                   const QString &filter, const QString &suffix, QWidget *parent)
{
    State &s = state();
    QString chosen;
    if (s.scripted) {
        DialogService::Shown record{DialogService::Kind::FileChoice, QString(), caption, proposed};
        if (!s.steps.empty() && s.steps.front().isFileChoice) {
            chosen = s.steps.front().fileName;
            s.steps.pop_front();
            record.answered = true;
        }
        record.text = chosen;
        record.answer = chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted;
        s.shown.append(record);
    } else {
        QFileDialog dialog(parent, caption, proposed, filter);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The overwrite question is ours, so that it is answered like every other.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen.isEmpty())
        s.lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

} // namespace

QString DialogService::saveFileName(const QString &caption, const QString &directory, const QString &filter,
                                    const QString &suffix, QWidget *parent, const QString &baseName)
{
    QString chosen = chooseFile(QFileDialog::AcceptSave, caption, proposedFile(directory, baseName, suffix), filter,
                                suffix, parent);
    if (chosen.isEmpty())
        return {};
    // Only the part after the last dot is compared, ignoring case: for "pdf", "a.PDF" stays and
    // "a.v2" becomes "a.v2.pdf". This comes before the existence test so that the question
    // concerns the name really returned.
    if (!suffix.isEmpty() && QFileInfo(chosen).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        chosen += u'.' + suffix;
    // In a script this question takes a button step after the file step; without one the answer is
    // No, and the caller gets the same empty string as for a cancelled dialog.
    if (QFileInfo::exists(chosen)
        && !askYesNo(QStringLiteral("文件“%1”已存在，要覆盖它吗？").arg(QFileInfo(chosen).fileName()), parent))
        return {};
    return chosen;
}

QString DialogService::openFileName(const QString &caption, const QString &directory, const QString &filter,
                                    QWidget *parent)
{
    return chooseFile(QFileDialog::AcceptOpen, caption, proposedFile(directory, QString(), QString()), filter,
                      QString(), parent);
}

void DialogService::setProgramTitle(const QString &title)
{
    state().programTitle = title;
}

void DialogService::information(const QString &text, QWidget *parent)
{
    message(Kind::Information, text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void DialogService::error(const QString &text, QWidget *parent)
{
    message(Kind::Error, text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void DialogService::confirm(const QString &text, QWidget *parent)
{
    message(Kind::Confirmation, text, QMessageBox::Yes, QMessageBox::Yes, parent);
}

bool DialogService::askYesNo(const QString &text, QWidget *parent)
{
    return message(Kind::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, parent)
        == QMessageBox::Yes;
}

void DialogService::setScripted(bool scripted)
{
    state().scripted = scripted;
}

bool DialogService::isScripted()
{
    return state().scripted;
}

void DialogService::queueButton(QMessageBox::StandardButton button)
{
    state().steps.push_back({button, {}});
}

void DialogService::queueButton(QMessageBox::StandardButton button, std::function<void()> whileShown)
{
    Step step;
    step.button = button;
    step.whileShown = std::move(whileShown);
    state().steps.push_back(step);
}

void DialogService::queueProgressCancel(int atStep)
{
    Step step;
    // Zero or more marks the step as one for a progress window; the default of -1 marks the other
    // sorts.
    step.cancelProgressAfter = atStep;
    state().steps.push_back(step);
}

int DialogService::scriptedProgress(const QString &label)
{
    // Only a progress window that a script stops is recorded: one that
    // merely passes is no question to the user.
    State &s = state();
    // The front step is left alone when it is meant for another window, so a progress window that
    // runs through does not disturb the order.
    if (s.steps.empty() || s.steps.front().cancelProgressAfter < 0)
        return -1;
    const int cancelAt = s.steps.front().cancelProgressAfter;
    s.steps.pop_front();
    s.shown.append({.kind = Kind::Progress, .text = label, .title = windowTitle(), .answered = true});
    return cancelAt;
}

void DialogService::queueDialog(std::function<void(QDialog *)> action)
{
    // NoButton keeps message() from taking the step; the action is what exec() looks for.
    state().steps.push_back({QMessageBox::NoButton, std::move(action)});
}

void DialogService::queueFileName(const QString &fileName)
{
    Step step;
    step.isFileChoice = true;
    step.fileName = fileName;
    state().steps.push_back(step);
}

void DialogService::queueDialogFields(const QVariantMap &fields, bool accept)
{
    queueDialog([fields, accept](QDialog *dialog) {
        fillFields(dialog, fields);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

void DialogService::fillFields(QDialog *dialog, const QVariantMap &fields)
{
    // The map is walked in key order, not in the order the script lists the fields; this matters
    // where setting one field changes another.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QWidget *w = dialog->findChild<QWidget *>(it.key());
        // The check box is tried before the general button because it is also a QAbstractButton,
        // and must be set rather than clicked.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(it.value().toString());
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentText(it.value().toString());
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            check->setChecked(it.value().toBool());
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            spin->setValue(it.value().toInt());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            plain->setPlainText(it.value().toString());
        else if (auto *rich = qobject_cast<QTextEdit *>(w))
            rich->setPlainText(it.value().toString());
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && it.value().toBool())
            button->click();
        else
            qWarning("dialog script: %s has no field %s", dialog->metaObject()->className(),
                     qPrintable(it.key()));
    }
}

int DialogService::pendingSteps()
{
    return int(state().steps.size());
}

QList<DialogService::Shown> DialogService::shown()
{
    return state().shown;
}

QList<DialogService::Shown> DialogService::takeShown()
{
    // Returns the records and leaves the list empty, so that the next call reports only what came
    // after.
    return std::exchange(state().shown, {});
}

void DialogService::reset()
{
    State &s = state();
    // The scripted mode and the program title survive a reset.
    s.steps.clear();
    s.shown.clear();
    s.lastFolder.clear();
}

bool DialogService::loadScript(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Only an array at the top level is taken; until that is certain neither the mode nor the
    // queue is touched.
    if (!doc.isArray()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    setScripted(true);
    const QJsonArray steps = doc.array();
    for (const QJsonValue &v : steps) {
        // An object is sorted by its keys: "button" first, then "file", and otherwise a dialog
        // step, whose accept is true when left out. An object with empty fields therefore just
        // accepts the next dialog.
        const QJsonObject o = v.toObject();
        if (o.contains(u"button"))
            queueButton(buttonFromName(o.value(u"button").toString()));
        else if (o.contains(u"file"))
            queueFileName(o.value(u"file").toString());
        else
            queueDialogFields(o.value(u"fields").toObject().toVariantMap(), o.value(u"accept").toBool(true));
    }
    return true;
}

} // namespace Vel
