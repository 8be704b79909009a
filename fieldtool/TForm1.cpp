/*
 * Drives the field-mapping window: widget signals reload the lists and the grid, edit the fill
 * styles or run dictionary operations. A reload goes from the target names and selected tables to
 * the rows, then the lookup columns, then the styles, because the style list follows the grid's
 * column order. m_styles and ListBox2 share one order, so a list row is also the index of its
 * style. Style edits go into m_styles and from there straight to the style file; Loading,
 * m_showingStyle and CheckBox8 hold that back while the page is filled by code or used for an
 * update. Dictionary commands pass through operate, which checks the target, reports errors and
 * reloads the grid.
 */
#include "TForm1.h"
#include "ui_TForm1.h"

#include "DictionaryOperations.h"
#include "LookupDelegate.h"
#include "SqlBox.h"
#include "TargetRowsModel.h"

#include <framework/data/TDMObj.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QCloseEvent>
#include <QSignalBlocker>

using Vel::DialogService;

namespace {

// Starting width in pixels of every grid column, not just the lookup ones; widenToCaptions runs
// after it.
constexpr int lookupColumnWidth = 90;

// Trims the lines and drops blank ones, keeping order and duplicates: " a", "", "b " gives "a",
// "b".
QStringList linesOf(const QPlainTextEdit *memo)
{
    QStringList lines;
    for (const QString &line : memo->toPlainText().split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

DictionaryOperations::Questions questionsOf(const QCheckBox *table, const QCheckBox *field)
{
    return {table->isChecked(), field->isChecked()};
}

} // namespace

// setupUi runs before the connects, so the initial widget values call no slot. Nothing is read
// from the database until the first showEvent.
TForm1::TForm1(TDMObj *dataModule, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm1>())
    , m_dataModule(dataModule)
    , m_rows(new TargetRowsModel(this))
{
    m_ui->setupUi(this);
    // The view is attached to the model before the modelReset lambda below is connected. Qt calls
    // slots in connection order, so the header has taken in the new columns by the time the
    // captions are measured.
    m_ui->DBGrid1->setModel(m_rows);
    m_ui->DBGrid1->horizontalHeader()->setDefaultSectionSize(lookupColumnWidth);
    m_ui->DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // White on black, with a line between captions so each column reads as one.
    m_ui->DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; padding: 1px 4px;"
                       " border: none; border-right: 1px solid gray; }"));
    // A field name is the whole caption: none may be cut.
    connect(m_rows, &QAbstractItemModel::modelReset, this,
            [this] { Vel::TreeList::widenToCaptions(m_ui->DBGrid1); });
    connect(m_rows, &TargetRowsModel::writeFailed, this, [this](const QString &message) {
        DialogService::error(message, this);
    });

    connect(m_ui->CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    // Fires at each keystroke, so the grid is queried for half-typed names too; LoadTargetGrid
    // copes with that.
    for (QLineEdit *edit : {m_ui->Edit1, m_ui->Edit4, m_ui->Edit5})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    connect(m_ui->ListBox1, &QListWidget::itemSelectionChanged, this, &TForm1::ListBox1Click);
    connect(m_ui->SpeedButton7, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(m_ui->Button3, &QPushButton::clicked, this, &QWidget::close);

    // Also fires for keyboard moves and for the setCurrentRow at the end of LoadTargetGrid, which
    // is how the first field's style gets onto the page.
    connect(m_ui->ListBox2, &QListWidget::currentRowChanged, this, &TForm1::ListBox2Click);
    const QList<QRadioButton *> styleButtons = this->styleButtons();
    for (int i = 0; i < styleButtons.size(); ++i) {
        // Changing the choice toggles two buttons, one off and one on; only the one going on
        // counts. The second button has i = 1 and reports style number 2.
        connect(styleButtons.at(i), &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                RadioButton1Click(i + 1);
        });
    }
    for (QLineEdit *edit : {m_ui->Edit3, m_ui->Edit6, m_ui->Edit7})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::StyleValuesChanged);
    connect(m_ui->Memo1, &QPlainTextEdit::textChanged, this, &TForm1::Memo1Change);
    connect(m_ui->Memo2, &QPlainTextEdit::textChanged, this, &TForm1::Memo1Change);
    connect(m_ui->CheckBox8, &QCheckBox::toggled, this, &TForm1::CheckBox8Click);

    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(m_ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(m_ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(m_ui->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(m_ui->Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(m_ui->Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
    connect(m_ui->Edit11, &QLineEdit::returnPressed, this, &TForm1::Button7Click);
}

// Defined here because the header only forward-declares Ui::TForm1, and unique_ptr needs the
// complete type to delete it.
TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window gets a show event each time it is shown again; the loading belongs to the first one
    // only.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// The close is accepted even when the styles could not be written; SaveStyles has its own message
// for that.
void TForm1::closeEvent(QCloseEvent *event)
{
    SaveStyles();
    event->accept();
}

void TForm1::FormShow()
{
    LoadTableList();
    LoadTargetGrid();
    // Cleared only after both loads: selecting the first field can reach SaveStyles through
    // ListBox2Click, and opening the window must not rewrite the style file.
    Loading = false;
    m_ui->ListBox1->setFocus();
}

// ---- tables, fields and target rows

void TForm1::LoadTableList()
{
    Vel::SqlConnection *connection = m_dataModule->ADOConnection;
    connection->forgetCatalogue();
    QStringList tables = connection->tableNames();
    // With the box ticked, tables whose names start with one of the prefixes in Edit2 are left
    // out, ignoring case: "sys;tmp" hides "SYS_Log" and "TmpA". Blanks around a prefix count as
    // part of it.
    if (m_ui->CheckBox1->isChecked()) {
        QStringList prefixes;
        for (const QString &part : m_ui->Edit2->text().split(u';')) {
            // Every name starts with the empty string, so an empty part, as in "sys;", would hide
            // all tables.
            if (!part.isEmpty())
                prefixes << part.toUpper();
        }
        tables.removeIf([&prefixes](const QString &table) {
            const QString upper = table.toUpper();
            return std::any_of(prefixes.cbegin(), prefixes.cend(),
                               [&upper](const QString &prefix) { return upper.startsWith(prefix); });
        });
    }
    {
        // Filling the list would otherwise emit selection changes and run ListBox1Click, with its
        // queries, on the way. The source fields are loaded once below; the grid is left to the
        // caller.
        const QSignalBlocker blocker(m_ui->ListBox1);
        m_ui->ListBox1->clear();
        m_ui->ListBox1->addItems(tables);
        if (!tables.isEmpty()) {
            // LoadSourceFields goes by the current item, selectedTables by the selection, so the
            // first table has to be both.
            m_ui->ListBox1->setCurrentRow(0);
            m_ui->ListBox1->item(0)->setSelected(true);
        }
    }
    LoadSourceFields();
}

// Shows the columns of the current table alone, even when several are selected; without a current
// table the list stays empty.
void TForm1::LoadSourceFields()
{
    m_ui->ListBox3->clear();
    const QListWidgetItem *focused = m_ui->ListBox1->currentItem();
    if (!focused)
        return;
    for (const Vel::ColumnInfo &column : m_dataModule->ADOConnection->tableColumns(focused->text()))
        m_ui->ListBox3->addItem(column.name);
}

// Tables come in list order, not in the order they were clicked.
QStringList TForm1::selectedTables() const
{
    QStringList tables;
    for (int row = 0; row < m_ui->ListBox1->count(); ++row) {
        if (m_ui->ListBox1->item(row)->isSelected())
            tables << m_ui->ListBox1->item(row)->text();
    }
    return tables;
}

void TForm1::LoadTargetGrid()
{
    // While a name is being typed it may name nothing yet: the grid stays
    // empty without a message.
    try {
        const DictionaryTarget target(m_dataModule->ADOConnection, m_ui->Edit1->text(), m_ui->Edit4->text(),
                                      m_ui->Edit5->text());
        Vel::SqlQuery rows(m_dataModule->ADOConnection);
        target.selectRows(rows, selectedTables());
        m_rows->setRows(rows, target);
    } catch (const Vel::DatabaseError &) {
        // Returning here leaves ListBox2 and m_styles as the last complete load left them.
        m_rows->clear();
        return;
    }
    // Separate from the block above because the rows are already good: a lookup table that cannot
    // be read gets a message and the rows stay in the grid, but the styles are not reloaded.
    try {
        BuildLookupColumns();
    } catch (const Vel::DatabaseError &e) {
        DialogService::error(e.message(), this);
        return;
    }
    // Has to follow BuildLookupColumns, which moves columns: gridFields reads the order they end
    // up in.
    LoadStyles();
    if (m_ui->ListBox2->count() > 0)
        m_ui->ListBox2->setCurrentRow(0);
}

// Reads the value pairs from the table and columns named in Edit8 to Edit10, then gives each grid
// column listed in Memo2 a drop-down of them and moves it to the right end. Throws
// Vel::DatabaseError to its callers.
void TForm1::BuildLookupColumns()
{
    Vel::SqlConnection *connection = m_dataModule->ADOConnection;
    const QString table = m_ui->Edit8->text().trimmed();
    Vel::SqlQuery q(connection);
    // The three-argument arg fills the markers in one pass, so a "%2" inside a name would not be
    // replaced in turn.
    q.setSql(QStringLiteral("select %1, %2 from %3")
                 .arg(connection->checkedColumn(table, m_ui->Edit9->text()),
                      connection->checkedColumn(table, m_ui->Edit10->text()), connection->checkedTable(table)));
    q.open();
    LookupDelegate::Entries entries;
    for (q.first(); !q.eof(); q.next())
        entries.append({q.field(0).asString(), q.field(1).asString()});

    // Comes after the query has been read, so a failing query leaves the present delegates and
    // column order untouched.
    clearLookupColumns();
    QTableView *grid = m_ui->DBGrid1;
    QHeaderView *header = grid->horizontalHeader();
    for (const QString &line : linesOf(m_ui->Memo2)) {
        // Skips names that are not in the grid and a name listed twice, whose column already has
        // its delegate.
        const int column = m_rows->fieldIndex(line);
        if (column < 0 || grid->itemDelegateForColumn(column))
            continue;
        grid->setItemDelegateForColumn(column, new LookupDelegate(entries, grid));
        // Moving each one to the end keeps the order of Memo2: columns A B C D with lines B, A
        // become A C D B, then C D B A. Only visual positions change; the model's column numbers,
        // which the delegates go by, stay.
        header->moveSection(header->visualIndex(column), header->count() - 1);
    }
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column, lookupColumnWidth);
    Vel::TreeList::widenToCaptions(grid);
}

// Puts the columns back in model order from the left, so those already placed are not disturbed: C
// D B A becomes A C D B, then A B C D.
void TForm1::clearLookupColumns()
{
    QTableView *grid = m_ui->DBGrid1;
    QHeaderView *header = grid->horizontalHeader();
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        if (QAbstractItemDelegate *old = grid->itemDelegateForColumn(column)) {
            grid->setItemDelegateForColumn(column, nullptr);
            // The view does not own its delegates, so the old one must be deleted here;
            // deleteLater waits until control is back in the event loop, in case an editor still
            // uses it.
            old->deleteLater();
        }
        header->moveSection(header->visualIndex(column), column);
    }
}

// Goes by visual position, so the lookup columns, moved to the end, also come last in the style
// list.
QStringList TForm1::gridFields() const
{
    const QHeaderView *header = m_ui->DBGrid1->horizontalHeader();
    QStringList fields;
    for (int visual = 0; visual < header->count(); ++visual)
        fields << m_rows->fieldNames().value(header->logicalIndex(visual));
    return fields;
}

void TForm1::CheckBox1Click()
{
    // LoadTableList blocks the list's signals, so the grid needs its own reload here.
    LoadTableList();
    LoadTargetGrid();
}

void TForm1::Edit1Change()
{
    LoadTargetGrid();
}

void TForm1::ListBox1Click()
{
    LoadSourceFields();
    LoadTargetGrid();
}

void TForm1::SpeedButton1Click()
{
    {
        // One reload below replaces the one the selection signal would start. The current table
        // does not change, so the source fields stay valid.
        const QSignalBlocker blocker(m_ui->ListBox1);
        m_ui->ListBox1->selectAll();
    }
    LoadTargetGrid();
}

// ---- fill styles

void TForm1::LoadStyles()
{
    m_styles = StyleFile::load(gridFields());
    const QSignalBlocker fieldsBlocker(m_ui->ListBox2);
    // Without the blockers, setting Memo1 would run Memo1Change and save the file while Memo2
    // still held its old text, losing the stored list before it is read.
    const QSignalBlocker ignoreBlocker(m_ui->Memo1);
    const QSignalBlocker selectBlocker(m_ui->Memo2);
    m_ui->ListBox2->clear();
    for (const StyleFile::Entry &entry : std::as_const(m_styles))
        m_ui->ListBox2->addItem(entry.field);
    m_ui->Memo1->setPlainText(StyleFile::ignoredFields());
    m_ui->Memo2->setPlainText(StyleFile::selectableFields());
}

void TForm1::SaveStyles()
{
    // In update mode the page holds the values of a single update, not a stored style, so nothing
    // is written then.
    if (Loading || m_ui->CheckBox8->isChecked())
        return;
    const bool saved = StyleFile::save(m_styles, m_ui->Memo1->toPlainText(), m_ui->Memo2->toPlainText());
    // Said once, not at every keystroke while the file stays unwritable.
    if (!saved && !m_styleSaveFailed)
        DialogService::error(QStringLiteral("无法写入填充样式文件“%1”，原文件保持不变。")
                                 .arg(StyleFile::fileName()),
                             this);
    // A successful save resets this, so a later failure is reported again.
    m_styleSaveFailed = !saved;
}

QList<QRadioButton *> TForm1::styleButtons() const
{
    return {m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3, m_ui->RadioButton4, m_ui->RadioButton5};
}

// Style numbers start at 1: the third button gives 3. With no button checked the result is
// Nothing.
int TForm1::selectedStyle() const
{
    const QList<QRadioButton *> buttons = styleButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i + 1;
    }
    return FillStyle::Nothing;
}

FillStyle TForm1::styleOnPage() const
{
    return {selectedStyle(), m_ui->Edit3->text(), m_ui->Edit6->text(), m_ui->Edit7->text()};
}

void TForm1::showStyle(const FillStyle &style)
{
    // setText emits textChanged at once, and style may refer to an element of m_styles. Unguarded,
    // setting Edit3 would make StyleValuesChanged copy the previous field's Edit6 and Edit7 into
    // that element before they are shown.
    m_showingStyle = true;
    m_ui->Edit3->setText(style.fixedValue);
    m_ui->Edit6->setText(style.start);
    m_ui->Edit7->setText(style.step);
    // Number 4 picks index 3, RadioButton4; a number outside the list falls back to RadioButton1.
    styleButtons().value(style.number - 1, m_ui->RadioButton1)->setChecked(true);
    m_showingStyle = false;
}

void TForm1::ListBox2Click()
{
    // The row is -1 while no field is current, for example when the list is empty.
    const int row = m_ui->ListBox2->currentRow();
    if (m_ui->CheckBox8->isChecked() || row < 0 || row >= m_styles.size())
        return;
    // A reference, so the reset below changes m_styles itself and SaveStyles writes it.
    FillStyle &style = m_styles[row].style;
    if (FillStyle::isKnown(style.number)) {
        showStyle(style);
        return;
    }
    // A number no button stands for becomes "不做操作" with empty values.
    style = FillStyle{FillStyle::Nothing, {}, {}, {}};
    showStyle(style);
    SaveStyles();
}

void TForm1::RadioButton1Click(int number)
{
    const int row = m_ui->ListBox2->currentRow();
    if (Loading || m_showingStyle || m_ui->CheckBox8->isChecked() || row < 0 || row >= m_styles.size())
        return;
    m_styles[row].style.number = number;
    SaveStyles();
}

// Serves three boxes and copies all of them whichever changed, then saves, so the file follows
// each keystroke.
void TForm1::StyleValuesChanged()
{
    const int row = m_ui->ListBox2->currentRow();
    if (Loading || m_showingStyle || m_ui->CheckBox8->isChecked() || row < 0 || row >= m_styles.size())
        return;
    FillStyle &style = m_styles[row].style;
    style.fixedValue = m_ui->Edit3->text();
    style.start = m_ui->Edit6->text();
    style.step = m_ui->Edit7->text();
    SaveStyles();
}

void TForm1::Memo1Change()
{
    // Saving comes first, so the edited lists are kept even when the lookup query fails. A rebuild
    // can change the column order, but ListBox2 and m_styles keep theirs together until the next
    // LoadTargetGrid.
    SaveStyles();
    try {
        BuildLookupColumns();
    } catch (const Vel::DatabaseError &e) {
        DialogService::error(e.message(), this);
    }
}

// Ticking the box starts update mode with empty value boxes, while the chosen style button stays.
// Unticking brings back the stored style of the current field.
void TForm1::CheckBox8Click()
{
    // Emptying the boxes on the way changes no stored style.
    m_showingStyle = true;
    m_ui->Edit3->clear();
    m_ui->Edit6->clear();
    m_ui->Edit7->clear();
    m_showingStyle = false;
    if (!m_ui->CheckBox8->isChecked())
        ListBox2Click();
}

// ---- operations

QStringList TForm1::ignoredFields() const
{
    return linesOf(m_ui->Memo1);
}

std::optional<DictionaryTarget> TForm1::target()
{
    Vel::SqlConnection *connection = m_dataModule->ADOConnection;
    try {
        DictionaryTarget target(connection, m_ui->Edit1->text(), m_ui->Edit4->text(), m_ui->Edit5->text());
        // Called only for the exception they throw, so a wrong name or key column stops the
        // command before any operation starts.
        connection->checkedColumn(target.table(), target.nameField());
        connection->checkedColumn(target.table(), target.keyField());
        return target;
    } catch (const Vel::DatabaseError &e) {
        DialogService::error(e.message(), this);
        return std::nullopt;
    }
}

// Returns false without running or reloading anything when the target is unusable. The operation
// runs before this returns, so callers may capture their locals by reference.
bool TForm1::operate(const std::function<void(DictionaryOperations &)> &operation)
{
    const std::optional<DictionaryTarget> dictionary = target();
    if (!dictionary)
        return false;
    DictionaryOperations operations(*dictionary, this);
    bool done = true;
    try {
        operation(operations);
    } catch (const Vel::VelmoraError &e) {
        DialogService::error(e.message(), this);
        done = false;
    }
    // Also done after a failure, since the operation may have changed some rows before it stopped.
    // This reloads m_styles too.
    LoadTargetGrid();
    return done;
}

void TForm1::Button1Click()
{
    const QStringList tables = selectedTables();
    // Ask applies unless one of the other two buttons is checked.
    DictionaryOperations::SameName sameName = DictionaryOperations::SameName::Ask;
    if (m_ui->SameNameOverwrite->isChecked())
        sameName = DictionaryOperations::SameName::Overwrite;
    else if (m_ui->SameNameKeep->isChecked())
        sameName = DictionaryOperations::SameName::Keep;
    operate([&](DictionaryOperations &operations) {
        operations.fill(tables, questionsOf(m_ui->CheckBox2, m_ui->CheckBox3), sameName, m_styles, ignoredFields());
    });
}

void TForm1::Button2Click()
{
    const QStringList tables = selectedTables();
    operate([&](DictionaryOperations &operations) {
        operations.remove(tables, questionsOf(m_ui->CheckBox4, m_ui->CheckBox5));
    });
}

void TForm1::Button4Click()
{
    const QListWidgetItem *field = m_ui->ListBox2->currentItem();
    if (!field)
        return;
    if (!m_ui->CheckBox8->isChecked()) {
        DialogService::information(QStringLiteral("必须先启动更新模式！"), this);
        return;
    }
    const QStringList tables = selectedTables();
    const QString targetField = field->text();
    // The update uses what is on the page now, not the field's stored style in m_styles.
    const FillStyle style = styleOnPage();
    operate([&](DictionaryOperations &operations) {
        operations.update(tables, questionsOf(m_ui->CheckBox6, m_ui->CheckBox7), targetField, style, ignoredFields());
    });
}

QString TForm1::singleSelectedTable(const QString &tooMany)
{
    const QStringList tables = selectedTables();
    if (tables.size() == 1)
        return tables.first();
    DialogService::information(tables.isEmpty() ? QStringLiteral("请选中某表！") : tooMany, this);
    return {};
}

// find and apply run inside one operate call, so an error in either is reported there and skips
// the closing message. question needs %1 for the table and %2 for the field list, one field per
// line.
void TForm1::checkSingleTable(const QString &tooMany, const ListFinder &find, const QString &question,
                              const ListAction &apply)
{
    const QString table = singleSelectedTable(tooMany);
    if (table.isEmpty())
        return;
    bool differs = false;
    const bool checked = operate([&](DictionaryOperations &operations) {
        const QStringList fields = find(operations, table);
        // Set before the question is asked: answering no still ends with the plain "检测完毕", not
        // with the message that nothing differs.
        differs = !fields.isEmpty();
        if (differs && DialogService::askYesNo(question.arg(table, fields.join(u'\n')), this))
            apply(operations, table, fields);
    });
    if (checked)
        DialogService::information(differs ? QStringLiteral("检测完毕")
                                           : QStringLiteral("检测完毕：表 %1 与字典没有差异。").arg(table),
                                   this);
}

void TForm1::Button5Click()
{
    checkSingleTable(
        QStringLiteral("只能单表！"),
        [](DictionaryOperations &operations, const QString &table) { return operations.missingFields(table); },
        QStringLiteral("表 %1 的下列字段还没有字典行：\n%2\n是否添加？"),
        [this](DictionaryOperations &operations, const QString &table, const QStringList &fields) {
            // New rows are filled by the styles in m_styles, read here before operate's reload
            // replaces them.
            operations.addRows(table, fields, m_styles);
        });
}

void TForm1::Button6Click()
{
    checkSingleTable(
        QStringLiteral("只能单表"),
        [](DictionaryOperations &operations, const QString &table) { return operations.surplusFields(table); },
        QStringLiteral("表 %1 已没有下列字段，它们的字典行多余：\n%2\n是否删除？"),
        [](DictionaryOperations &operations, const QString &table, const QStringList &fields) {
            operations.removeRows(table, fields);
        });
}

void TForm1::Button7Click()
{
    SqlBox box(m_dataModule->ADOConnection, this);
    const std::unique_ptr<Vel::SqlQuery> result = box.run(m_ui->Edit11->text());
    if (result && result->fieldCount() > 0) {
        // Must come before setRows: it walks the columns of the result still shown, and the new
        // one may have others.
        clearLookupColumns();
        // Without a target the cells are read-only. A null result or one without columns never
        // gets here and leaves the grid as it was.
        m_rows->setRows(*result, std::nullopt);
    }
}

void TForm1::Button8Click()
{
    SqlBox box(m_dataModule->ADOConnection, this);
    // The result is dropped and the grid is not reloaded, so changes to the dictionary rows show
    // only at the next LoadTargetGrid.
    box.run(m_ui->Edit11->text());
}
