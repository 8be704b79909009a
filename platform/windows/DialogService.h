// platform/windows: the application, its workspace and windows, and the dialogs a test can answer.
#pragma once

#include <platform/core/PlatformExport.h>

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDialog;
class QWidget;

namespace Vel {

// Every message box and modal dialog of the system goes through here, so that
// a test (or a script named by VELMORA_DIALOG_SCRIPT) can answer it and read
// back what was shown.
class VELMORA_PLATFORM_EXPORT DialogService
{
public:
    enum class Kind {
        Information, // plain message box, OK
        Warning,
        Error,        // error box, OK
        Confirmation, // confirmation style, usually the single button Yes
        Question,     // Yes/No question
        Dialog,       // a modal dialog
        FileChoice,   // a file dialog: text is the chosen file, empty when cancelled
        Progress,     // a progress window stopped by a script: text is its label
    };

    struct Shown
    {
        Kind kind;
        QString text;       // message text, or the dialog's class name
        QString title;      // window title
        QString proposed;   // a file dialog's proposed file, or its folder
        int answer = 0;     // button or dialog result returned
        bool answered = false; // false: no scripted answer was queued
    };

    // A scripted step: a button for a message box, or what to do with a dialog.
    struct Step
    {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        std::function<void(QDialog *)> action; // fills fields, then accepts or rejects
        bool isFileChoice = false;
        QString fileName; // the file a file dialog returns; empty cancels
        std::function<void()> whileShown; // runs while a message box waits, before the button
        int cancelProgressAfter = -1; // a progress window: its steps before the user cancels
    };

    // The title is the program's unless one is given.
    // The program's title, set once by each program at its start.
    static void setProgramTitle(const QString &title);
    static QMessageBox::StandardButton message(Kind kind, const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                               QWidget *parent = nullptr, const QString &title = {});

    // Shows the dialog modally and returns its result code.
    static int exec(QDialog *dialog);

    // File dialogs open in the folder of the last file chosen in one, and in
    // directory before any was.
    // Asks for a file to write, proposing baseName (made fit for a file
    // name) with the suffix: the suffix is added when missing, and an
    // existing file is overwritten only after a Yes. Empty when cancelled.
    static QString saveFileName(const QString &caption, const QString &directory, const QString &filter,
                                const QString &suffix, QWidget *parent = nullptr, const QString &baseName = {});
    // Asks for an existing file to read. Empty when cancelled.
    static QString openFileName(const QString &caption, const QString &directory, const QString &filter,
                                QWidget *parent = nullptr);

    // Shorthands for the system's fixed message styles.
    static void information(const QString &text, QWidget *parent = nullptr);
    static void error(const QString &text, QWidget *parent = nullptr);
    static void confirm(const QString &text, QWidget *parent = nullptr); // single Yes button
    static bool askYesNo(const QString &text, QWidget *parent = nullptr);

    // Scripting. While scripted, nothing is shown on screen: each message or
    // dialog takes the next step; with none left, a message returns its
    // default button (or Escape answer) and a dialog is rejected.
    static void setScripted(bool scripted);
    static bool isScripted();
    static void queueButton(QMessageBox::StandardButton button);
    // The button, pressed after whileShown has run as if while the box was up.
    static void queueButton(QMessageBox::StandardButton button, std::function<void()> whileShown);
    // The next progress window is cancelled at its given step (counted from 1).
    static void queueProgressCancel(int atStep);
    // For ProgressWindow: the step at which a scripted progress window is
    // cancelled (then it is recorded as shown), or -1 when it runs to its end.
    static int scriptedProgress(const QString &label);
    static void queueDialog(std::function<void(QDialog *)> action);
    // The answer of the next file dialog; an empty name cancels it.
    static void queueFileName(const QString &fileName);
    // Sets named child widgets (line edit text, combo text, check state,
    // spin value), then accepts, or rejects when accept is false.
    static void queueDialogFields(const QVariantMap &fields, bool accept = true);
    static int pendingSteps();
    static QList<Shown> shown();
    static QList<Shown> takeShown();
    static void reset(); // also forgets the last folder

    // Reads a JSON script: [{"button":"Yes"}, {"file":"/tmp/a.pdf"}, {"fields":{...},"accept":true}].
    static bool loadScript(const QString &fileName, QString *error = nullptr);

    static void fillFields(QDialog *dialog, const QVariantMap &fields);
};

} // namespace Vel
