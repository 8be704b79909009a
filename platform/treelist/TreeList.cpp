/*
 * A grid on QTableView that pairs a model holding cells and columns with TreeListColumn objects
 * describing each column. Columns are addressed by their logical index, which stays the same when
 * the user drags headers; the header alone knows the display order. Cell edits reported by the
 * model leave as edited, and structural row changes are gathered into rowsChanged. Enter, Tab and
 * finished editors share one path to the next editable cell, and sorting closes an open editor
 * before it reorders rows.
 */
#include "TreeList.h"

#include "TreeListDelegate.h"
#include "TreeListIndicator.h"
#include "TreeListModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>

namespace Vel {

namespace {

// Text has no flag of its own, so ok, not the returned kind, tells the caller that the flag was
// something else.
TreeListColumn::Kind kindFromFlag(const QString &flag, bool *ok)
{
    *ok = true;
    if (flag == QLatin1String("button"))
        return TreeListColumn::Kind::Button;
    if (flag == QLatin1String("check"))
        return TreeListColumn::Kind::Check;
    if (flag == QLatin1String("pick"))
        return TreeListColumn::Kind::PickList;
    *ok = false;
    return TreeListColumn::Kind::Text;
}

// The reverse of kindFromFlag; Text gives an empty string, which columnSpecs avoids writing.
QString flagOfKind(TreeListColumn::Kind kind)
{
    switch (kind) {
    case TreeListColumn::Kind::Button: return QStringLiteral("button");
    case TreeListColumn::Kind::Check: return QStringLiteral("check");
    case TreeListColumn::Kind::PickList: return QStringLiteral("pick");
    case TreeListColumn::Kind::Text: break;
    }
    return {};
}

} // namespace

TreeList::TreeList(QWidget *parent)
    : QTableView(parent)
    , m_model(new TreeListModel(this))
{
    setModel(m_model);
    setItemDelegate(new TreeListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click belongs to the form (line detail); typing or F2 edits.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);

    QHeaderView *header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setDefaultSectionSize(80);
    header->setHighlightSections(false);
    connect(header, &QHeaderView::sectionClicked, this, &TreeList::onHeaderClicked);
    connect(header, &QHeaderView::sectionResized, this, &TreeList::onSectionResized);

    // Fixed row heights keep thousands of rows cheap to lay out.
    auto *indicator = new TreeListIndicator(this);
    setVerticalHeader(indicator);
    // Six pixels are added to the font height, so a font 16 pixels high gives rows of 22.
    indicator->setDefaultSectionSize(fontMetrics().height() + 6);
    indicator->setFixedWidth(14);

    // The lambda's parameter hides the method column, hence this->column; listeners get the column
    // object instead of the model's number.
    connect(m_model, &TreeListModel::cellEdited, this,
            [this](int row, int column) { emit edited(row, this->column(column)); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TreeList::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TreeList::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &TreeList::rowsChanged);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TreeList::rowsChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TreeList::rowsChanged);
}

TreeList::~TreeList() = default;

// Writes each column as name|caption|flags, in logical order and not as dragged. A read-only text
// column 60 wide with two decimals becomes "qty|Quantity|readonly width=60 decimals=2".
// setColumnSpecs reads the same form, so a flag added here needs its branch there.
QStringList TreeList::columnSpecs() const
{
    QStringList specs;
    for (const TreeListColumn *c : columns()) {
        QStringList flags;
        if (c->kind() != TreeListColumn::Kind::Text)
            flags << flagOfKind(c->kind());
        if (c->isPickListOnly())
            flags << QStringLiteral("listonly");
        if (!c->isVisible())
            flags << QStringLiteral("hidden");
        if (c->isReadOnly())
            flags << QStringLiteral("readonly");
        flags << QStringLiteral("width=%1").arg(c->width());
        if (c->color().isValid())
            flags << QStringLiteral("color=") + c->color().name();
        // Zero decimals is a real setting and is written; a negative value means none is set, and
        // only then does a numeric column write the plain number flag.
        if (c->decimals() >= 0)
            flags << QStringLiteral("decimals=%1").arg(c->decimals());
        else if (c->isNumber())
            flags << QStringLiteral("number");
        if (!c->pickItems().isEmpty())
            flags << QStringLiteral("items=") + c->pickItems().join(QLatin1Char(';'));
        specs << c->name() + QLatin1Char('|') + c->caption() + QLatin1Char('|') + flags.join(QLatin1Char(' '));
    }
    return specs;
}

// Replaces all columns; earlier TreeListColumn pointers are invalid afterwards.
void TreeList::setColumnSpecs(const QStringList &specs)
{
    const QList<TreeListColumn *> old = columns();
    // The model lets go of the old columns before they are deleted, so it never holds pointers to
    // destroyed objects.
    m_model->setColumns({});
    qDeleteAll(old);
    for (const QString &spec : specs) {
        // Missing parts read as empty strings, so "qty" alone is a valid column without caption or
        // flags, while a spec with a blank name is skipped.
        const QStringList parts = spec.split(QLatin1Char('|'));
        const QString name = parts.value(0).trimmed();
        if (name.isEmpty())
            continue;
        TreeListColumn *c = addColumn(name, parts.value(1));
        const QStringList flags = parts.value(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Flags are applied in the order written, so a later one wins over an earlier one of the
        // same sort. The numbers passed to mid are prefix lengths: "width=" has six characters, so
        // "width=60" leaves "60".
        for (const QString &flag : flags) {
            bool isKind = false;
            const TreeListColumn::Kind kind = kindFromFlag(flag, &isKind);
            if (isKind)
                c->setKind(kind);
            else if (flag == QLatin1String("listonly"))
                c->setPickListOnly(true);
            else if (flag == QLatin1String("hidden"))
                c->setVisible(false);
            else if (flag == QLatin1String("readonly"))
                c->setReadOnly(true);
            else if (flag == QLatin1String("number"))
                c->setNumber(true);
            else if (flag.startsWith(QLatin1String("decimals=")))
                c->setDecimals(flag.mid(9).toInt());
            else if (flag.startsWith(QLatin1String("width=")))
                c->setWidth(flag.mid(6).toInt());
            else if (flag.startsWith(QLatin1String("color=")))
                c->setColor(QColor(flag.mid(6)));
            else if (flag.startsWith(QLatin1String("items=")))
                c->setPickItems(flag.mid(6).split(QLatin1Char(';')));
            else
                qWarning("TreeList %s: unknown column flag \"%s\"", qPrintable(objectName()), qPrintable(flag));
        }
    }
    // Runs after all flags are applied, so a width given in a spec still grows when the caption
    // needs more room.
    widenToCaptions(this);
}

// Only ever widens: with a caption needing 90 pixels, a section of 60 becomes 90 and one of 120
// stays. In a TreeList the resize comes back through onSectionResized, which stores the new width
// in the column.
void TreeList::widenToCaptions(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int wanted = header->sectionSizeHint(section);
        if (header->sectionSize(section) < wanted)
            header->resizeSection(section, wanted);
    }
}

void TreeList::setTwoLineCaptions(bool on)
{
    // Elision would treat the two lines as one and cut them.
    horizontalHeader()->setTextElideMode(on ? Qt::ElideNone : Qt::ElideRight);
    m_model->setTwoLineCaptions(on);
}

// Measures the shown text of every row for each visible column, so the cost grows with rows times
// columns. Unlike widenToCaptions it can also make a column narrower.
void TreeList::fitColumnsToContents(int textLimit)
{
    QHeaderView *header = horizontalHeader();
    const QFontMetrics metrics(font());
    // The cell's margins as the item delegate draws them.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    for (TreeListColumn *c : columns()) {
        const int section = c->index();
        if (header->isSectionHidden(section))
            continue;
        int widest = 0;
        for (int row = 0; row < rowCount(); ++row)
            widest = qMax(widest, metrics.horizontalAdvance(c->shownText(cell(row, section))));
        // The limit, in pixels, holds for text only, since a number cut short would mislead. With
        // a limit of 200, margins of 8 and a widest entry of 260, a text column gets 208 and a
        // number column 268, or the caption's width if that is larger.
        const int content = c->isNumber() ? widest : qMin(widest, textLimit);
        c->setWidth(qMax(header->sectionSizeHint(section), content + margins));
    }
}

TreeListColumn *TreeList::addColumn(const QString &name, const QString &caption, TreeListColumn::Kind kind)
{
    auto *c = new TreeListColumn(name, this);
    c->m_caption = caption;
    c->m_kind = kind;
    m_model->addColumn(c);
    // The width is applied again once the model has the column, because before that the header has
    // no section to size.
    c->setWidth(c->m_width);
    return c;
}

int TreeList::columnCount() const
{
    return m_model->columnCount();
}

TreeListColumn *TreeList::column(int index) const
{
    return m_model->column(index);
}

QList<TreeListColumn *> TreeList::columns() const
{
    return m_model->columns();
}

// Ignores case and returns the first match, or null; the cell methods that take a name rely on
// that null for unknown columns.
TreeListColumn *TreeList::columnByName(const QString &name) const
{
    for (TreeListColumn *c : columns()) {
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

QList<TreeListColumn *> TreeList::columnsInDisplayOrder(bool visibleOnly) const
{
    const QHeaderView *header = horizontalHeader();
    QList<TreeListColumn *> ordered;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Dragging a header changes only its visual position: if the third column is moved to the
        // front, visual 0 gives logical 2.
        const int logical = header->logicalIndex(visual);
        if (!visibleOnly || !header->isSectionHidden(logical))
            ordered.append(column(logical));
    }
    return ordered;
}

int TreeList::rowCount() const
{
    return m_model->rowCount();
}

int TreeList::appendRow(const QStringList &cells)
{
    const int row = rowCount();
    m_model->insertRowAt(row, cells);
    return row;
}

int TreeList::appendRows(const QList<QStringList> &rows)
{
    // The count before the insertion is the index of the first new row: with five rows present it
    // is 5, even when the list is empty.
    const int first = rowCount();
    m_model->appendRows(rows);
    return first;
}

void TreeList::insertRow(int before, const QStringList &cells)
{
    m_model->insertRowAt(before, cells);
}

void TreeList::removeRow(int row)
{
    m_model->removeRowAt(row);
}

void TreeList::moveRow(int from, int to)
{
    m_model->moveRowTo(from, to);
}

void TreeList::clear()
{
    m_model->clearRows();
}

QString TreeList::cell(int row, int column) const
{
    return m_model->cell(row, column);
}

QString TreeList::cell(int row, const QString &columnName) const
{
    const TreeListColumn *c = columnByName(columnName);
    // An unknown column name reads as an empty cell.
    return c ? cell(row, c->index()) : QString();
}

void TreeList::setCell(int row, int column, const QString &text)
{
    m_model->setCell(row, column, text);
}

void TreeList::setCell(int row, const QString &columnName, const QString &text)
{
    // An unknown column name is ignored and nothing is written.
    if (const TreeListColumn *c = columnByName(columnName))
        setCell(row, c->index(), text);
}

int TreeList::focusedRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

// A row out of range, such as -1, clears the focus.
void TreeList::setFocusedRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        setCurrentIndex({});
        return;
    }
    // The focused column is kept, so moving between rows stays in place. Without one, the leftmost
    // visible column is taken, as column 0 may be hidden or dragged elsewhere.
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    if (col < 0) {
        const QList<TreeListColumn *> shown = columnsInDisplayOrder(true);
        col = shown.isEmpty() ? 0 : shown.first()->index();
    }
    setCurrentIndex(m_model->index(row, col));
}

TreeListColumn *TreeList::focusedColumn() const
{
    return currentIndex().isValid() ? column(currentIndex().column()) : nullptr;
}

void TreeList::setFocusedColumn(TreeListColumn *column)
{
    if (!column || column->treeList() != this)
        return;
    // When no row has the focus, the first row is used.
    setCurrentIndex(m_model->index(std::max(focusedRow(), 0), column->index()));
}

bool TreeList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTableView::edit(index, trigger, event);
    // The base class also returns true when the delegate handled the event without opening an
    // editor, so the index is remembered only if the cell really has an editor widget.
    if (started && indexWidget(index))
        m_editIndex = index;
    return started;
}

bool TreeList::isEditing() const
{
    // Both tests are needed: the index is not cleared when Qt closes the editor by itself, so it
    // can outlast the widget.
    return m_editIndex.isValid() && indexWidget(m_editIndex);
}

// Ends editing from code and keeps what was typed. Without an open editor it does nothing but
// forget the remembered cell.
void TreeList::closeEditor()
{
    if (!m_editIndex.isValid())
        return;
    if (QWidget *editor = indexWidget(m_editIndex)) {
        // Commit comes before close, because closing alone would drop the typed text. NoHint then
        // leaves the focus where it is.
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    m_editIndex = QPersistentModelIndex();
}

// Qt calls this when the user ends an edit. Its stock delegates send SubmitModelCache for Enter
// and EditNextItem for Tab; both are turned into NoHint so that the base class does not move as
// well, and the grid then takes its own step. Other hints, such as going back, pass through
// unchanged.
void TreeList::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool moveOn = hint == QAbstractItemDelegate::SubmitModelCache || hint == QAbstractItemDelegate::EditNextItem;
    QTableView::closeEditor(editor, moveOn ? QAbstractItemDelegate::NoHint : hint);
    if (moveOn)
        focusNextEditableCell();
}

void TreeList::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool tab = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    // While an editor is open its delegate deals with these keys, and with Ctrl or Alt held they
    // go to the base class. The result of the step is ignored: even on the last cell the key is
    // consumed, so Tab does not leave the grid here.
    if ((enter || tab) && !isEditing() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        focusNextEditableCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Goes right in display order, then to the first editable column of the next row. With A and C
// read-only and B editable, row 0 B leads to row 1 B; if row 1 is the last, the focus stays there
// and false is returned.
bool TreeList::focusNextEditableCell()
{
    const QList<TreeListColumn *> shown = columnsInDisplayOrder(true);
    QList<TreeListColumn *> editable;
    for (TreeListColumn *c : shown) {
        if (!c->isReadOnly())
            editable << c;
    }
    if (editable.isEmpty() || rowCount() == 0)
        return false;
    const int row = std::max(focusedRow(), 0);
    // Without a focused column, or with a hidden one, this is -1 and the search starts at the
    // first visible column.
    const qsizetype from = shown.indexOf(focusedColumn());
    for (qsizetype i = from + 1; i < shown.size(); ++i) {
        if (!shown.at(i)->isReadOnly()) {
            setCurrentIndex(m_model->index(row, shown.at(i)->index()));
            return true;
        }
    }
    if (row + 1 >= rowCount())
        return false;
    setCurrentIndex(m_model->index(row + 1, editable.first()->index()));
    return true;
}

// Emits the column's editButtonClicked for the focused cell; false when no row has the focus or
// its column is not a visible button column.
bool TreeList::clickEditButton()
{
    TreeListColumn *c = focusedColumn();
    if (focusedRow() < 0 || !c || c->kind() != TreeListColumn::Kind::Button || !c->isVisible())
        return false;
    // The handler sees what was typed, and what it writes is not overwritten.
    closeEditor();
    // Holds the row of the click while the handlers run and puts the former value back afterwards,
    // even on an exception, so a nested click does not lose the outer row.
    const QScopedValueRollback<int> opened(m_buttonRow, focusedRow());
    emit c->editButtonClicked();
    return true;
}

void TreeList::sortRows(TreeListColumn *column, Qt::SortOrder order)
{
    if (!column || column->treeList() != this)
        return;
    // The typed text must reach its cell before the rows change places.
    closeEditor();
    m_model->sort(column->index(), order);
    // Remembered here and not only in onHeaderClicked, so a header click after a sort made from
    // code continues from that order.
    m_sortColumn = column;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column->index(), order);
}

void TreeList::onHeaderClicked(int section)
{
    TreeListColumn *c = column(section);
    // The header flips its own indicator before this; the grid keeps the truth.
    const bool again = c == m_sortColumn && m_sortOrder == Qt::AscendingOrder;
    // The first click on a column sorts ascending, the second descending, the third ascending
    // again; another column starts ascending.
    sortRows(c, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TreeList::onSectionResized(int section, int, int newSize)
{
    // Hiding a section reports 0; the column keeps its width for when it shows again.
    if (TreeListColumn *c = column(section); c && newSize > 0)
        c->m_width = newSize;
}

namespace {
constexpr char popupOwnerProperty[] = "velPopupOwner";
}

// The menu carries a guarded pointer to its grid, from which popupOwner finds the grid a menu
// action is meant for.
void TreeList::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
    if (menu)
        menu->setProperty(popupOwnerProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

TreeList *TreeList::popupOwner(const QMenu *menu)
{
    if (!menu)
        return nullptr;
    // The guarded pointer turns null when the grid is destroyed, so the result is null then, as it
    // is for a menu no grid has claimed.
    return qobject_cast<TreeList *>(menu->property(popupOwnerProperty).value<QPointer<QObject>>().data());
}

QMenu *TreeList::popupMenu() const
{
    return m_popupMenu;
}

void TreeList::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    // Right click also focuses the row under the mouse, so the menu acts on it.
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (at.isValid())
        setCurrentIndex(at);
    // Claimed anew at each popup, because several grids may share one menu and the last to set it
    // would otherwise count as the owner.
    m_popupMenu->setProperty(popupOwnerProperty, QVariant::fromValue(QPointer<QObject>(this)));
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

void TreeList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moving sideways within a row emits nothing; losing the focus reports -1.
    if (current.row() != previous.row() || current.isValid() != previous.isValid())
        emit focusedRowChanged(current.isValid() ? current.row() : -1);
}

// Finds the grid that holds a widget, such as a cell editor, starting with the widget itself. The
// climb ends at the window, so a dialog whose parent is a grid does not count as part of it.
TreeList *TreeList::owningGrid(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<TreeList *>(w))
            return grid;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace Vel
