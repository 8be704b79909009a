#include "SelectDialogBase.h"

#include "PickTransfer.h"

#include <framework/binding/ControlText.h>
#include <framework/binding/FormControls.h>
#include <framework/data/TDMObj.h>
#include <framework/data/TextMatch.h>
#include <framework/grids/QueryGridModel.h>
#include <framework/records/IRecordInterFace.h>
#include <framework/rights/RightsGate.h>
#include <framework/rights/SelectionModule.h>
#include <masterdata/Rosterkeep.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/ModuleEntries.h>
#include <platform/core/RecordBroadcaster.h>
#include <platform/lists/ResultReader.h>
#include <platform/sql/NamedParameters.h>
#include <platform/sql/SqlQuery.h>
#include <platform/system/LibraryLoader.h>
#include <platform/treelist/TreeList.h>
#include <platform/values/ResultRows.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <memory>

namespace {

// Long enough to take a word typed at speed as one search.
constexpr int searchPauseMs = 300;

const QString searchParam = QStringLiteral("para");

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace

SelectDialogBase::SelectDialogBase(QWidget *parent)
    : QDialog(parent)
    , m_dataModule(CreateDataModule(this))
    , ListQuery(std::make_unique<Vel::ResultRows>())
    , m_reader(std::make_unique<Vel::ResultReader>(m_dataModule->ADOConnection))
    , m_model(new QueryGridModel(ListQuery.get(), this))
{
    m_searchPause.setSingleShot(true);
    m_searchPause.setInterval(searchPauseMs);
    connect(&m_searchPause, &QTimer::timeout, this, &SelectDialogBase::search);
}

SelectDialogBase::~SelectDialogBase() = default;

void SelectDialogBase::bindControls()
{
    m_whatfield = findChild<QComboBox *>(QStringLiteral("whatfield"));
    m_whatvalue = findChild<QLineEdit *>(QStringLiteral("whatvalue"));
    m_vgrid = findChild<QTableView *>(QStringLiteral("vgrid"));
    m_vgrid->setModel(m_model);
    m_vgrid->horizontalHeader()->setSectionsMovable(true);
    m_vgrid->verticalHeader()->setDefaultSectionSize(m_vgrid->fontMetrics().height() + 6);
    connect(m_vgrid, &QTableView::doubleClicked, this, &SelectDialogBase::pick);
    connect(m_whatvalue, &QLineEdit::textChanged, this, [this] { m_searchPause.start(); });

    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        void (SelectDialogBase::*command)();
    } buttons[] = {
        {"SpeedButton4", QStyle::SP_DialogApplyButton, &SelectDialogBase::pick},
        {"SpeedButton3", QStyle::SP_FileIcon, &SelectDialogBase::addNewRecord},
        {"SpeedButton2", QStyle::SP_FileDialogDetailedView, &SelectDialogBase::editColumns},
        {"SpeedButton8", QStyle::SP_DialogHelpButton, nullptr},
        {"SpeedButton7", QStyle::SP_DialogCloseButton, nullptr},
    };
    for (const auto &entry : buttons) {
        auto *button = findChild<QToolButton *>(QLatin1String(entry.name));
        button->setIcon(style()->standardIcon(entry.icon));
        if (entry.command)
            connect(button, &QToolButton::clicked, this, entry.command);
    }
    connect(findChild<QToolButton *>(QStringLiteral("SpeedButton7")), &QToolButton::clicked, this, &QDialog::reject);
}

void SelectDialogBase::setSelection(const QString &moduleId, const QString &selectId, const QString &closeFlag,
                                    const QString &caption)
{
    ModuleID = moduleId;
    SelectID = selectId;
    CloseFlag = closeFlag;
    setWindowTitle(caption);
}

void SelectDialogBase::setTargetForm(QWidget *form)
{
    TargetForm = form;
    TargetMode.clear();
}

void SelectDialogBase::setTargetGrid(Vel::TreeList *grid)
{
    TreeList = grid;
    OpenedFromRow = grid->buttonRow();
    TargetMode = QStringLiteral("grid");
}

void SelectDialogBase::setParams(const QStringList &params)
{
    Params = params;
}

void SelectDialogBase::setOtherComeFrom(const QString &value)
{
    OtherComeFrom = value;
    Params.append(value);
}

bool SelectDialogBase::prepare()
{
    try {
        // A view of a module the user may not open is refused before it lists anything.
        Vel::SqlConnection &connection = *m_dataModule->ADOConnection;
        const QString module = SelectionModule::of(connection, SelectID);
        if (!module.isEmpty() && !RightsGate(connection).mayDo(module, RightsGate::Action::Open, parentWidget()))
            return false;
        const SelectionConfig::Statement statement = SelectionConfig::statement(*m_dataModule->q_tmp, SelectID);
        BaseSQL = statement.lines;
        OrderField = statement.orderField;
        const QList<QueryGridColumn> columns = SelectionConfig::columns(*m_dataModule->q_tmp, SelectID);
        if (columns.isEmpty())
            throw Vel::DatabaseError(QStringLiteral("选取视图“%1”还未配置显示列，请与系统管理员联系").arg(SelectID));
        applyColumns(columns);
        fillSearchFields();
        findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->setEnabled(prepareNewRecord());
    } catch (const std::exception &e) {
        showError(e);
        return false;
    }
    openFirstListing();
    m_vgrid->setFocus();
    return true;
}

void SelectDialogBase::applyColumns(const QList<QueryGridColumn> &columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        m_vgrid->setColumnWidth(i, columns.at(i).width);
        m_vgrid->setColumnHidden(i, !columns.at(i).visible);
    }
}

// Only visible columns are offered; the list keeps its captions until the
// dialog closes.
void SelectDialogBase::fillSearchFields()
{
    const QSignalBlocker blocker(m_whatfield);
    m_whatfield->clear();
    for (const QueryGridColumn &column : m_model->columns()) {
        if (column.visible)
            m_whatfield->addItem(column.caption);
    }
    m_whatfield->setCurrentIndex(0);
}

void SelectDialogBase::list(const QStringList &extraLines, const QVariantMap &ownValues)
{
    m_listed = true;
    m_lastLines = extraLines;
    m_lastValues = ownValues;
    QStringList lines = BaseSQL + extraLines;
    if (ordersList() && !OrderField.trimmed().isEmpty())
        lines << QStringLiteral("order by ") + OrderField;

    // The first row is focused and selected, so that a pick needs no click.
    m_model->beginReload();
    const auto done = qScopeGuard([this] { listed(); });
    try {
        const QString sql = lines.join(u'\n');
        m_reader->read(sql, boundParams(sql, ownValues), {}, *ListQuery);
        m_resultFields = ListQuery->columnNames();
    } catch (const std::exception &e) {
        showError(e);
    }
}

void SelectDialogBase::listed()
{
    m_model->endReload();
    focusRow(0);
}

// The caller's values go to the base statement's parameters by position;
// the dialog's own lines bind theirs by name. Everything is bound as text.
QVariantMap SelectDialogBase::boundParams(const QString &sql, const QVariantMap &ownValues) const
{
    // A missing text is an empty one, not NULL.
    const auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("") : value; };
    QVariantMap values;
    qsizetype next = 0;
    const Vel::NamedParameters parsed(sql);
    for (const QString &name : parsed.names()) {
        const auto own = std::find_if(ownValues.keyValueBegin(), ownValues.keyValueEnd(), [&name](const auto &entry) {
            return entry.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (own != ownValues.keyValueEnd()) {
            values.insert(name, text((*own).second.toString()));
        } else if (next < Params.size()) {
            values.insert(name, text(Params.at(next++)));
        } else {
            throw Vel::DatabaseError(QStringLiteral("选取视图“%1”的查询需要参数 %2，调用方没有提供").arg(SelectID, name));
        }
    }
    return values;
}

// The fields of the view's result, read from the last listing or, before
// the first one, from the statement run for no rows.
QStringList SelectDialogBase::resultFields()
{
    if (m_resultFields.isEmpty()) {
        Vel::ResultRows probe;
        const QString sql = (BaseSQL + QStringList{QStringLiteral(" and 1=0")}).join(u'\n');
        m_reader->read(sql, boundParams(sql, {}), {}, probe);
        m_resultFields = probe.columnNames();
    }
    return m_resultFields;
}

bool SelectDialogBase::search()
{
    m_searchPause.stop();
    try {
        const QString caption = m_whatfield->currentText();
        const QString field = FieldOfCaption(caption);
        if (!isPlainName(field) || !resultFields().contains(field, Qt::CaseInsensitive))
            throw Vel::DatabaseError(QStringLiteral("查询列“%1”不是选取视图“%2”结果中的显示列").arg(caption, SelectID));
        // Text, numbers and dates alike, without regard to case on both backends.
        list({QStringLiteral(" and ")
              + TextMatch::likeIgnoringCase(QStringLiteral("CAST(%1 AS text)").arg(field), searchParam)},
             {{searchParam, u'%' + TextMatch::pattern(m_whatvalue->text()) + u'%'}});
    } catch (const std::exception &e) {
        showError(e);
        return false;
    }
    return true;
}

// The columns were read when the dialog opened (and again by "设置"): the
// first visible one under the caption, without regard to case.
QString SelectDialogBase::FieldOfCaption(const QString &caption) const
{
    const QList<QueryGridColumn> &columns = m_model->columns();
    const auto column = std::find_if(columns.cbegin(), columns.cend(), [&caption](const QueryGridColumn &c) {
        return c.visible && c.caption.compare(caption, Qt::CaseInsensitive) == 0;
    });
    return column == columns.cend() ? QString() : column->field;
}

void SelectDialogBase::flushSearch()
{
    if (m_searchPause.isActive())
        search();
}

void SelectDialogBase::focusRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_vgrid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int SelectDialogBase::currentListRow() const
{
    const QModelIndex current = m_vgrid->currentIndex();
    if (current.isValid())
        return current.row();
    return m_model->rowCount() > 0 ? 0 : -1;
}

QString SelectDialogBase::focusedText(const QString &field) const
{
    const QList<QueryGridColumn> &columns = m_model->columns();
    const auto column = std::find_if(columns.cbegin(), columns.cend(), [&field](const QueryGridColumn &c) {
        return c.field.compare(field, Qt::CaseInsensitive) == 0;
    });
    const int row = currentListRow();
    if (column == columns.cend() || row < 0)
        return {};
    return m_model->index(row, int(column - columns.cbegin())).data().toString();
}

// The focused row goes to the caller. A pick typed before the search pause
// ended runs the search first and takes the row it focuses.
void SelectDialogBase::pick()
{
    if (m_searchPause.isActive() && !search())
        return;
    try {
        const int row = currentListRow();
        if (TargetMode == QLatin1String("grid")) {
            if (row < 0 || !m_vgrid->selectionModel()->hasSelection() || !TreeList)
                return;
            PickTransfer::toGrid(TreeList, FirstPick ? OpenedFromRow : -1, *m_model, row,
                                 SelectionConfig::mapping(*m_dataModule->q_tmp, SelectID));
            FirstPick = false;
            PickResult = QStringLiteral("True");
            if (CloseFlag.toUpper() == QLatin1String("C"))
                accept();
        } else {
            if (row < 0)
                return;
            if (TargetForm)
                PickTransfer::toForm(TargetForm, *m_model, row, SelectionConfig::mapping(*m_dataModule->q_tmp, SelectID));
            PickResult = QStringLiteral("True");
            accept();
        }
    } catch (const std::exception &e) {
        showError(e);
    }
}

// The row is found by the field the view maps into the control, bound as
// typed; the field comes from data, so it must be a plain name of the
// view's result before it is pasted.
Vel::Entries::CodeLookup SelectDialogBase::lookUp(const QString &control)
{
    using Vel::Entries::CodeLookup;
    const QString code = TargetForm ? ControlText::read(FormControls(TargetForm).find(control)).value_or(QString()).trimmed()
                                    : QString();
    if (code.isEmpty())
        return CodeLookup::Unchecked;
    // A code of a module the user may not open fills nothing, as its list would show nothing.
    Vel::SqlConnection &connection = *m_dataModule->ADOConnection;
    const QString module = SelectionModule::of(connection, SelectID);
    if (!module.isEmpty() && !RightsGate(connection).allows(module, RightsGate::Action::Open))
        return CodeLookup::Unchecked;
    BaseSQL = SelectionConfig::statement(*m_dataModule->q_tmp, SelectID).lines;
    const QList<SelectionMapping> mapping = SelectionConfig::mapping(*m_dataModule->q_tmp, SelectID);
    const auto key = std::find_if(mapping.cbegin(), mapping.cend(), [&control](const SelectionMapping &map) {
        return map.destination.compare(control, Qt::CaseInsensitive) == 0;
    });
    if (key == mapping.cend() || !isPlainName(key->sourceField)
        || !resultFields().contains(key->sourceField, Qt::CaseInsensitive))
        return CodeLookup::Unchecked;

    m_model->beginReload();
    const auto done = qScopeGuard([this] { m_model->endReload(); });
    const QString sql =
        (BaseSQL + QStringList{QStringLiteral(" and %1 = :%2").arg(key->sourceField, searchParam)}).join(u'\n');
    m_reader->read(sql, boundParams(sql, {{searchParam, code}}), {}, *ListQuery);
    if (ListQuery->rowCount() == 0)
        return CodeLookup::Unknown;
    PickTransfer::toForm(TargetForm, *m_model, 0, mapping);
    return CodeLookup::Found;
}

std::optional<SelectDialogBase::NewRecordKind> SelectDialogBase::newRecordKind()
{
    Vel::SqlQuery &q = *m_dataModule->q_tmp;
    q.close();
    q.setSql(QStringLiteral("select b_MainTableName, b_BMFL, b_ChineseName from s_module where b_id=:b_id"));
    q.paramByName(QStringLiteral("b_id")).setString(ModuleID);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return NewRecordKind{q.fieldByName(QStringLiteral("b_MainTableName")).asString().trimmed(),
                         q.fieldByName(QStringLiteral("b_BMFL")).asString().trimmed(),
                         q.fieldByName(QStringLiteral("b_ChineseName")).asString()};
}

// "新增" is offered only where it can make a record: the caller's module is
// a kind the master-data factory makes, with categories to put it in (a
// document module has none, and the common values and the quotation lines
// name no module), and the user has the full right on it.
bool SelectDialogBase::prepareNewRecord()
{
    const std::optional<NewRecordKind> kind = newRecordKind();
    if (!kind || kind->table.isEmpty() || kind->categoryTable.isEmpty()
        || !RightsGate(*m_dataModule->ADOConnection).allows(kind->table, RightsGate::Action::Change))
        return false;
    Adapter.reset(CreateObj(qApp, nullptr));
    CurrentRecord = Adapter->CreateRecordObject(kind->table);
    return CurrentRecord != nullptr;
}

// A new record of the view's module in its own form, in the chosen category
// or the kind's first one; once saved it is listed and focused.
void SelectDialogBase::addNewRecord()
{
    try {
        const std::optional<NewRecordKind> kind = newRecordKind();
        if (!kind) {
            Vel::DialogService::information(QStringLiteral("请与管理员联系!"), this);
            return;
        }
        if (!RightsGate(*m_dataModule->ADOConnection).mayDo(kind->table, RightsGate::Action::Change, this)
            || !CurrentRecord)
            return;
        QString category = categoryForNew();
        if (category.isEmpty())
            category = startCategory(kind->categoryTable);
        if (category.isEmpty()) {
            Vel::DialogService::information(
                QStringLiteral("“%1”还没有类别，请先在其列表中建立类别。").arg(kind->name), this);
            return;
        }
        QString saved;
        const QMetaObject::Connection heard = connect(&Vel::RecordBroadcaster::instance(),
                                                      &Vel::RecordBroadcaster::recordChanged, this,
                                                      [&saved](const QString &id) { saved = id; });
        const auto stopListening = qScopeGuard([heard] { QObject::disconnect(heard); });
        CurrentRecord->NewDocument(category, QString());
        if (!saved.isEmpty() && m_listed) {
            list(QStringList(m_lastLines), QVariantMap(m_lastValues));
            focusRow(m_model->findRow(QStringLiteral("B_ID"), saved));
        }
    } catch (const std::exception &e) {
        showError(e);
    }
}

// A first-level id is a prefix of its children's, so the smallest id is the
// first category of the first level.
QString SelectDialogBase::startCategory(const QString &categoryTable)
{
    if (categoryTable.isEmpty())
        return {};
    Vel::SqlQuery q(m_dataModule->ADOConnection);
    q.setSql(QStringLiteral("select b_id from %1 order by b_id limit 1")
                 .arg(m_dataModule->ADOConnection->checkedTable(categoryTable)));
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

// Gridcaster is loaded for the call only; a missing library does nothing.
void SelectDialogBase::editColumns()
{
    try {
        Vel::LibraryLoader gridcaster(QStringLiteral("Gridcaster"));
        const auto settableview = gridcaster.entry<Vel::Entries::settableview>("settableview");
        if (settableview && settableview(SelectID))
            applyColumns(SelectionConfig::columns(*m_dataModule->q_tmp, SelectID));
    } catch (const std::exception &e) {
        showError(e);
    }
}

void SelectDialogBase::showError(const std::exception &e)
{
    Vel::Application::showException(e);
}

void SelectDialogBase::keyPressEvent(QKeyEvent *event)
{
    if (picksOnEnter() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        pick();
        return;
    }
    QDialog::keyPressEvent(event);
}
