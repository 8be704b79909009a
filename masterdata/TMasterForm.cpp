#include "TMasterForm.h"

#include "TMasterRecordObject.h"

#include <framework/FormControls.h>
#include <framework/TDMObj.h>
#include <framework/TreeListRoutines.h>
#include <masterdata/routines/HelpCode.h>
#include <outside/kindchooser/Kindchooser.h>

#include <platform/Application.h>
#include <platform/ClickEdit.h>
#include <platform/ColorCombo.h>
#include <platform/DialogService.h>
#include <platform/LibraryLoader.h>
#include <platform/ModuleEntries.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>
#include <platform/TreeList.h>
#include <platform/UrlOpener.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace {

const QString changedQuestion = QStringLiteral("数据已改变，是否保存!");

bool isNewMode(const QString &mode)
{
    return mode.toUpper() == QLatin1String("NEW");
}

bool isCategoryEdit(const QObject *edit)
{
    return edit->objectName().compare(QLatin1String("b_cateid"), Qt::CaseInsensitive) == 0;
}

// Plain pick edits only: the date edit, a pick edit too, keeps its calendar.
bool isCommonValuePick(const QObject *object)
{
    return object->metaObject() == &Vel::ClickEdit::staticMetaObject && !isCategoryEdit(object);
}

} // namespace

TMasterForm::TMasterForm(QWidget *owner)
    : QDialog(owner)
{
}

TMasterForm::~TMasterForm() = default;

Vel::TreeList *TMasterForm::layoutGrid() const
{
    return RecordObj ? RecordObj->DetailList1.data() : nullptr;
}

void TMasterForm::startRecord(const QString &mode, const QString &id, const QString &category)
{
    StartID = id;
    StartCate = category;
    RecordObj = makeRecordObject();
    RecordObj->AttachForm(this);
    // After the record object's hooks, so that a close refused here never
    // reaches them.
    qApp->installEventFilter(this);
    RecordObj->Mode = mode;
    bindRecordObject(*RecordObj);
    connectToolbar();
    watchControls();
    if (isNewMode(mode)) {
        RecordObj->NewRecord(id, category);
        if (auto *cate = qobject_cast<QLineEdit *>(FormControls(this).find(QStringLiteral("b_cateid"))))
            cate->setText(category);
    } else {
        RecordObj->LoadRecord(id);
    }
    Modified = false;
}

void TMasterForm::connectToolbar()
{
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        std::function<void()> command;
    } buttons[] = {
        {"SpeedButton3", QStyle::SP_FileIcon, [this] { newRecord(); }},
        {"SpeedButton1", QStyle::SP_DialogSaveButton, [this] { saveRecord(); }},
        {"SpeedButton2", QStyle::SP_FileDialogNewFolder, [this] { copyRecord(); }},
        {"SpeedButton6", QStyle::SP_FileDialogContentsView, [this] { preview(); }},
        {"SpeedButton7", QStyle::SP_DialogCloseButton, [this] { close(); }},
    };
    for (const auto &entry : buttons) {
        if (auto *button = findChild<QToolButton *>(QLatin1String(entry.name))) {
            button->setIcon(style()->standardIcon(entry.icon));
            connect(button, &QToolButton::clicked, this, entry.command);
        }
    }
}

// Every control of a master column raises the modified flag, the name also
// rewrites the help code, pick edits pick, the links open.
void TMasterForm::watchControls()
{
    const FormControls controls(this);
    const auto columns = RecordObj->dataModule()->ADOConnection->tableColumns(RecordObj->MainTable);
    for (const Vel::ColumnInfo &column : columns) {
        QWidget *control = controls.find(column.name);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            connect(edit, &QLineEdit::textChanged, this, &TMasterForm::setModified);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            connect(memo, &QPlainTextEdit::textChanged, this, &TMasterForm::setModified);
        else if (auto *rich = qobject_cast<QTextEdit *>(control))
            connect(rich, &QTextEdit::textChanged, this, &TMasterForm::setModified);
        else if (auto *check = qobject_cast<QCheckBox *>(control))
            connect(check, &QCheckBox::toggled, this, &TMasterForm::setModified);
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            connect(combo, &QComboBox::currentTextChanged, this, &TMasterForm::setModified);
        else if (auto *picker = qobject_cast<QDateTimeEdit *>(control))
            connect(picker, &QDateTimeEdit::dateTimeChanged, this, &TMasterForm::setModified);
        else if (auto *colour = qobject_cast<Vel::ColorCombo *>(control))
            connect(colour, &Vel::ColorCombo::colorChanged, this, &TMasterForm::setModified);
    }

    auto *name = qobject_cast<QLineEdit *>(controls.find(QStringLiteral("b_name")));
    auto *helpCode = qobject_cast<QLineEdit *>(controls.find(QStringLiteral("b_helpcode")));
    if (name && helpCode)
        connect(name, &QLineEdit::textChanged, helpCode, [helpCode](const QString &text) { helpCode->setText(GetHelpCode(text)); });

    for (Vel::ClickEdit *pick : findChildren<Vel::ClickEdit *>()) {
        if (isCategoryEdit(pick))
            connect(pick, &Vel::ClickEdit::buttonClicked, this, &TMasterForm::chooseCategory);
        else if (isCommonValuePick(pick))
            connect(pick, &Vel::ClickEdit::buttonClicked, this, [this, pick] { pickCommonValue(pick); });
    }

    for (Vel::TreeList *grid : {RecordObj->DetailList1.data(), RecordObj->DetailList2.data(), RecordObj->DetailList3.data()}) {
        if (grid)
            watchGrid(grid);
    }
}

void TMasterForm::watchGrid(Vel::TreeList *grid)
{
    connect(grid, &Vel::TreeList::edited, this, &TMasterForm::setModified);
    // The first column numbers the rows, whatever moved them.
    connect(grid, &Vel::TreeList::rowsChanged, grid, [grid] {
        if (grid->columnCount() > 0)
            RenumberColumn(grid->column(0), grid);
    });

    auto *menu = new QMenu(grid);
    const auto rowCommand = [this, menu, grid](const QString &caption, void (*command)(Vel::TreeList *)) {
        menu->addAction(caption, this, [this, grid, command] {
            command(grid);
            setModified();
        });
    };
    rowCommand(QStringLiteral("新增记录"), [](Vel::TreeList *g) {
        g->setFocusedRow(g->appendRow());
    });
    rowCommand(QStringLiteral("删除记录"), DeleteFocusedNode);
    rowCommand(QStringLiteral("插入记录"), InsertNode);
    menu->addAction(QStringLiteral("保存设定"), this, [this, grid] {
        if (grid == layoutGrid())
            SaveColumnLayout(RecordObj->Detail1View, grid);
    });
    rowCommand(QStringLiteral("上移"), MoveNodeUp);
    rowCommand(QStringLiteral("下移"), MoveNodeDown);
    grid->setPopupMenu(menu);
}

bool TMasterForm::saveRecord()
{
    if (isNewMode(RecordObj->Mode)) {
        if (!RecordObj->SaveNewRecord()) {
            Vel::DialogService::confirm(QStringLiteral("保存失败！"), this);
            return false;
        }
    } else if (!RecordObj->UpdateRecord(keyEdit()->text())) {
        return false;
    }
    RecordObj->Mode = QStringLiteral("mod");
    setKeyEditable(false);
    Modified = false;
    return true;
}

// Asked before a change is dropped: true when the form may go on.
bool TMasterForm::confirmDropChanges()
{
    if (!Modified || !Vel::DialogService::askYesNo(changedQuestion, this))
        return true;
    return saveRecord();
}

void TMasterForm::newRecord()
{
    if (!confirmDropChanges())
        return;
    RecordObj->Mode = QStringLiteral("NEW");
    setKeyEditable(true);
    RecordObj->NewRecord(StartID, StartCate);
    Modified = false;
}

void TMasterForm::copyRecord()
{
    RecordObj->Mode = QStringLiteral("new");
    QLineEdit *key = keyEdit();
    key->setText(key->text() + QStringLiteral("复制"));
    setKeyEditable(true);
}

void TMasterForm::preview()
{
    Vel::LibraryLoader printhall(QStringLiteral("Printhall"));
    const auto report = printhall.entry<Vel::Entries::NewOrModReport>("NewOrModReport");
    if (!report)
        return;
    printhall.keepLoaded();

    TDMObj *dm = RecordObj->dataModule();
    const QString id = keyEdit()->text();
    const auto prepare = [&id](Vel::SqlQuery *q, const QString &sql, const QString &param) {
        q->close();
        q->setSql(sql);
        q->paramByName(param).setString(id);
        return q;
    };
    Vel::SqlQuery *master = prepare(dm->q_view, QStringLiteral("select * from %1 where b_id=:b_id").arg(RecordObj->MainView),
                                    QStringLiteral("b_id"));
    Vel::SqlQuery *detail = master;
    if (!RecordObj->Detail1View.isEmpty()) {
        detail = prepare(dm->q_update,
                         QStringLiteral("SELECT * from %1 where Father=:Father order by serial_number").arg(RecordObj->Detail1View),
                         QStringLiteral("Father"));
    }
    Vel::SqlQuery *sheet = detail;
    if (!RecordObj->Detail2View.isEmpty()) {
        sheet = prepare(dm->q_tmp,
                        QStringLiteral("SELECT * from %1 where father_bank=:father_bank order by number_bank").arg(RecordObj->Detail2View),
                        QStringLiteral("father_bank"));
    }
    report(reportModuleName(), master, detail, sheet);
}

void TMasterForm::pickCommonValue(Vel::ClickEdit *edit)
{
    Vel::LibraryLoader pickwell(QStringLiteral("Pickwell"));
    const auto select = pickwell.entry<Vel::Entries::SelectDataFromOtherEX>("SelectDataFromOtherEX");
    if (!select)
        return;
    pickwell.keepLoaded();
    QString value;
    select(RecordObj->MainView, edit->objectName(), value);
    if (!value.isEmpty())
        edit->setText(value);
}

void TMasterForm::chooseCategory()
{
    Select(qobject_cast<QLineEdit *>(FormControls(this).find(QStringLiteral("b_cateid"))), RecordObj->MainTable,
           categoryTable());
}

QLineEdit *TMasterForm::keyEdit() const
{
    return qobject_cast<QLineEdit *>(FormControls(this).find(QStringLiteral("b_id")));
}

// Editable in the window's colour for a new record; read-only in the colour
// of inactive areas once stored.
void TMasterForm::setKeyEditable(bool editable)
{
    QLineEdit *key = keyEdit();
    key->setReadOnly(!editable);
    QPalette palette = key->palette();
    const QPalette standard = QApplication::palette(key);
    palette.setColor(QPalette::Base, standard.color(editable ? QPalette::Base : QPalette::Window));
    key->setPalette(palette);
}

bool TMasterForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Close) {
        bool mayClose = false;
        try {
            mayClose = confirmDropChanges();
        } catch (const std::exception &e) {
            // A failed update: the form stays open with its data.
            Vel::Application::showException(e);
        }
        if (!mayClose) {
            event->ignore();
            return true;
        }
        return false;
    }
    // Events of every window pass here; only this form's controls count.
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control || !isAncestorOf(control))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            if (edit->objectName().compare(QLatin1String("B_Email"), Qt::CaseInsensitive) == 0)
                Vel::UrlOpener::openMail(edit->text());
            else if (edit->objectName().compare(QLatin1String("b_www"), Qt::CaseInsensitive) == 0)
                Vel::UrlOpener::openWeb(edit->text());
        }
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3
               && isCommonValuePick(control)) {
        pickCommonValue(static_cast<Vel::ClickEdit *>(control));
    }
    return QDialog::eventFilter(watched, event);
}

// Escape would hide the form without the question; the form closes by its
// exit button or its window's close only.
void TMasterForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
