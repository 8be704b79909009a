/*
 * Runs formulas that fill a form's controls or a grid's columns. A group is loaded in its stored
 * order and each formula passes through runFormula(): it is parsed, control values and column
 * totals are put in as numbers, and the rest is evaluated once for a control or row by row for a
 * grid column. Later formulas read what earlier ones wrote. The name indexes must be built before
 * a formula runs. The On... hooks can step in along the way, and an error without its handler is
 * thrown as Vel::VelmoraError.
 */
#include "TComponentMath.h"

#include "FormulaNumber.h"
#include "FormulaText.h"
#include "RowFormula.h"
#include <framework/binding/ControlText.h>

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/treelist/TreeList.h>
#include <platform/widgets/NumberValidator.h>

#include <QLineEdit>
#include <QWidget>

namespace {

// The modes that change which rows run or how results are gathered; "TRUNCEX" and "FORMAT2" only
// shape the written text, in FormulaNumber::forMode().
const QString addSum = QStringLiteral("ADDSUM");
const QString modSum = QStringLiteral("MODSUM");
const QString preCopy = QStringLiteral("PRECOPY");

// The places a target control shows numbers with (-1: none declared).
int placesOf(const QObject *target)
{
    const auto *edit = qobject_cast<const QLineEdit *>(target);
    return edit ? Vel::NumberValidator::decimalsOf(edit) : -1;
}

} // namespace

// What one formula run knows besides its expression.
struct TComponentMath::Run
{
    QString mode;
    QString target;
    // -1 when the target is no grid column, which sends the formula to the form.
    int targetColumn = -1;
};

TComponentMath::TComponentMath(QWidget *form)
    : QObject(form)
    , m_form(form)
{
}

TComponentMath::~TComponentMath() = default;

// A query that already exists has to follow, or it would go on reading through the former
// connection.
void TComponentMath::SetADOConnection(Vel::SqlConnection *connection)
{
    m_connection = connection;
    if (m_query)
        m_query->setConnection(connection);
}

void TComponentMath::RunExpressionGroup(const QString &GroupID)
{
    const QStringList expressions = LoadExpressionGroup(GroupID);
    if (expressions.isEmpty())
        return;
    // Names are indexed once for the whole group, so controls or columns that a hook adds during
    // the run are not found until the next run.
    indexNames();
    for (const QString &expression : expressions) {
        // Text holds the formula being run and keeps the last one afterwards.
        Text = expression;
        runFormula(Text);
    }
}

// True only with an open connection. Otherwise the matching handler is called and the result is
// false, or without a handler the error is thrown.
bool TComponentMath::ensureConnected()
{
    if (!m_connection) {
        if (!OnNotConnectADOConnectionError)
            throw Vel::VelmoraError(QStringLiteral("ADOConnection未连接"));
        OnNotConnectADOConnectionError();
        return false;
    }
    if (!m_connection->isOpen() && AutoOpenConnection) {
        try {
            m_connection->open();
        } catch (const Vel::DatabaseError &) {
            // Reported below as a connection that is not open.
        }
    }
    if (!m_connection->isOpen()) {
        if (!OnNotOpenConnectError)
            throw Vel::VelmoraError(QStringLiteral("ADOConnection未打开"));
        OnNotOpenConnectError();
        return false;
    }
    return true;
}

QStringList TComponentMath::LoadExpressionGroup(const QString &GroupID)
{
    if (!ensureConnected())
        return {};
    if (!m_query) {
        // Made once and owned by this object; later groups only change the parameter.
        m_query = new Vel::SqlQuery(m_connection, this);
        m_query->setSql(QStringLiteral(
            "select Expression from s_Expression where GroupID = :GroupID order by EOrder"));
    }

    QStringList expressions;
    try {
        m_query->paramByName(QStringLiteral("GroupID")).setString(GroupID);
        m_query->open();
        for (m_query->first(); !m_query->eof(); m_query->next())
            expressions << m_query->field(0).asString();
        m_query->close();
    } catch (const Vel::DatabaseError &) {
        // Rows read before the failure are dropped with the list, so a group never runs from a
        // partly loaded set.
        m_query->close();
        if (!ONGetBatchExpresstionsError)
            throw Vel::VelmoraError(QStringLiteral("获取批量表达式出错"));
        ONGetBatchExpresstionsError(GroupID);
        return {};
    }
    return expressions;
}

void TComponentMath::RunExpression()
{
    indexNames();
    runFormula(Text);
}

void TComponentMath::runFormula(const QString &formulaText)
{
    const FormulaText formula = FormulaText::parse(formulaText);

    // The target is looked up among the columns first, so a column wins over a control of the same
    // name.
    Run run{formula.mode, formula.target, columnIndex(formula.target)};
    if (!run.mode.isEmpty() && OnGetObjActive)
        OnGetObjActive(run.mode);
    if (OnGetObj)
        OnGetObj(run.target);

    // This pass leaves column names in place, so "CTOL(QTY)" still carries its column when the
    // totals are worked out next.
    QString expression = substituteControls(run, formula.expression);
    expression = substituteColumnTotals(expression);

    if (run.targetColumn >= 0 && dxTreeList)
        EvaluateOnGrid(run, expression);
    else
        evaluateOnForm(run, expression);
}

// The first control or column of a name wins. Control keys are upper-cased and column keys
// case-folded, and lookups must convert names the same way.
void TComponentMath::indexNames()
{
    m_components.clear();
    for (QObject *child : m_form->findChildren<QObject *>()) {
        const QString name = child->objectName().toUpper();
        if (!name.isEmpty() && !m_components.contains(name))
            m_components.insert(name, child);
    }
    // Cleared before the grid is checked, so that no columns of a former grid remain when there is
    // none.
    m_columns.clear();
    if (!dxTreeList)
        return;
    const QList<Vel::TreeListColumn *> columns = dxTreeList->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = columns.at(i)->name().toCaseFolded();
        if (!m_columns.contains(name))
            m_columns.insert(name, i);
    }
}

// The grid column of a name, case-blind; -1 when there is none.
int TComponentMath::columnIndex(const QString &name) const
{
    return name.isEmpty() ? -1 : m_columns.value(name.toCaseFolded(), -1);
}

// Controls become their values as numbers; grid columns stay names, to be
// read per row. A name right after "_" belongs to a longer name and stays.
QString TComponentMath::substituteControls(const Run &run, const QString &expression)
{
    QString out;
    qsizetype pos = 0;
    while (pos < expression.size()) {
        const QStringView span = FormulaText::nameRunAt(expression, pos);
        QString name = span.toString();
        // The hook is asked about every fragment the scan tries: for an unknown "ABC" that is
        // "ABC", "BC" and "C".
        if (!name.isEmpty() && OnFindComponent)
            OnFindComponent(name);
        const bool isColumn = columnIndex(name) >= 0;
        QObject *component = name.isEmpty() ? nullptr : m_components.value(name.toUpper());
        if (!isColumn && !component) {
            out += expression.at(pos);
            ++pos;
            continue;
        }
        // The scan moves on by the length found in the expression, whatever name holds after the
        // hook.
        pos += span.size();
        if (out.endsWith(u'_') || isColumn) {
            out += name;
            continue;
        }
        // If the control cannot be read and a handler takes the error, nothing is put in its
        // place: "A+B" with an unreadable B becomes "A+".
        std::optional<QString> value = ControlText::read(component);
        if (!value) {
            unknownComponent(component);
            continue;
        }
        if (OnGetComponentValue)
            OnGetComponentValue(component, *value);
        // Negatives come in parentheses: "3-X" with X at -2 becomes "3-(-2)".
        out += FormulaNumber::operand(*value);
    }
    return out;
}

QString TComponentMath::substituteColumnTotals(const QString &expression)
{
    static const QString ctol = QStringLiteral("CTOL");
    QString out;
    qsizetype pos = 0;
    while (pos < expression.size()) {
        const FormulaText::Call call = FormulaText::callAt(expression, pos, ctol);
        if (call.length == 0) {
            out += expression.at(pos);
            ++pos;
            continue;
        }
        // The total is fixed before any row is evaluated, so every row of this formula sees the
        // same number, even when the formula writes to that column.
        const double total = ColumnTotal(call.name);
        if (OnColTotal)
            OnColTotal(call.name, total);
        out += FormulaNumber::operand(total);
        pos += call.length;
    }
    return out;
}

// Adds up all rows, whatever FocusedRowOnly says; an unknown column or a missing grid gives 0.
double TComponentMath::ColumnTotal(const QString &column) const
{
    const int index = columnIndex(column);
    if (index < 0 || !dxTreeList)
        return 0;
    double total = 0;
    for (int row = 0; row < dxTreeList->rowCount(); ++row)
        total += FormulaNumber::value(dxTreeList->cell(row, index));
    return total;
}

void TComponentMath::evaluateOnForm(const Run &run, const QString &expression)
{
    const std::optional<double> value = m_parser.evaluate(expression);
    // A formula that does not parse or has no finite result leaves the target as it was.
    if (!value)
        return;
    // parse() has already upper-cased the target, which matches the index keys.
    QObject *target = m_components.value(run.target);
    if (!target)
        return; // neither a column nor a control: the value is dropped
    QString text = FormulaNumber::forMode(run.mode, *value, placesOf(target));
    if (OnSetComponentValue)
        OnSetComponentValue(target, text);
    if (!ControlText::write(target, text))
        unknownComponent(target);
}

// The rows a formula visits, in ascending order. With FocusedRowOnly and row 3 focused, "PRECOPY"
// visits 2 and 3, since it needs the row before as its source, and other modes apart from the sums
// visit 3 alone.
QList<int> TComponentMath::rowsToRun(const QString &mode) const
{
    const int rows = dxTreeList->rowCount();
    const int focused = dxTreeList->focusedRow();
    QList<int> range;
    // Clips to the grid's rows: "PRECOPY" on row 0 asks for -1 to 0 and gets 0, and an empty grid
    // gives no rows.
    const auto add = [&](int first, int last) {
        for (int row = std::max(first, 0); row <= std::min(last, rows - 1); ++row)
            range << row;
    };
    if (!FocusedRowOnly || mode == addSum || mode == modSum)
        add(0, rows - 1);
    else if (focused < 0)
        add(0, 0);
    else if (mode == preCopy)
        add(focused - 1, focused);
    else
        add(focused, focused);
    return range;
}

// The row that holds "ADDSUM"'s total: the one this engine appended, or a
// last row marked with TotalName; with append, a new one when there is none.
int TComponentMath::totalRow(bool append)
{
    // Persistent indexes follow their row when others are inserted or removed. The model is
    // compared because rows appended to other grids may be remembered too.
    QAbstractItemModel *model = dxTreeList->model();
    for (const QPersistentModelIndex &index : std::as_const(m_totalRows)) {
        if (index.isValid() && index.model() == model)
            return index.row();
    }
    const int last = dxTreeList->rowCount() - 1;
    const bool marked = AutoFillTotalName && !TotalName.isEmpty() && last >= 0
                        && dxTreeList->cell(last, TotalColIndex) == TotalName;
    if (marked)
        return last;
    if (!append)
        return -1;

    const int row = dxTreeList->appendRow();
    if (AutoFillTotalName && !TotalName.isEmpty() && TotalColIndex >= 0
        && TotalColIndex < dxTreeList->columnCount())
        dxTreeList->setCell(row, TotalColIndex, TotalName);
    // Entries whose row is gone are dropped here, so the list does not keep growing.
    m_totalRows.removeIf([](const QPersistentModelIndex &index) { return !index.isValid(); });
    m_totalRows << QPersistentModelIndex(model->index(row, 0));
    return row;
}

void TComponentMath::EvaluateOnGrid(const Run &run, const QString &expression)
{
    Vel::TreeList *grid = dxTreeList;
    const bool sums = run.mode == addSum || run.mode == modSum;
    QList<int> rows = rowsToRun(run.mode);
    if (run.mode == addSum) {
        // An earlier total must not be added again: rows of 2 and 3 with a total of 5 would sum to
        // 10. With no total row yet this is -1 and removes nothing.
        const int total = totalRow(false);
        rows.removeAll(total);
    } else if (run.mode == modSum && !rows.isEmpty()) {
        rows.removeLast(); // the last row is the total row
    }

    RowFormula formula(expression, *grid, m_columns);
    const int places = grid->column(run.targetColumn)->decimals();
    const bool copies = run.mode == preCopy;
    double sum = 0;
    QString previousRaw;
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i);
        // Fresh for each row, so that blank and text describe this row alone. A formula that reads
        // no cells, such as "QTY=1", keeps a count of 0 and is written even to blank rows.
        RowFormula::CellsRead cells;
        std::optional<double> value = formula.evaluate(row, &cells, copies);
        if (value && sums) {
            if (OnColSum)
                OnColSum(run.target, sum, *value, row);
            // Adds the unrounded value, so rounding to the column's places happens once, on the
            // total. A row that fails to evaluate adds nothing.
            sum += *value;
        } else if (value && copies) {
            // What is copied is the previous row's cell text, not the computed value; the first
            // row visited has no source and stays as it is.
            if (i > 0)
                grid->setCell(row, run.targetColumn, previousRaw);
        } else if (value && !(cells.count > 0 && cells.blank)) {
            // A row whose cells are all blank (a line just added) stays blank.
            grid->setCell(row, run.targetColumn, FormulaNumber::forMode(run.mode, *value, places));
        }
        // This text was read before the row was overwritten, so a column copied onto itself moves
        // down by one: 5, 6, 7 becomes 5, 5, 6.
        previousRaw = cells.text;
    }

    if (sums) {
        // A missing "ADDSUM" row is appended only now, after the loop, so it is never among the
        // rows summed; a grid without rows gets one with a total of 0.
        const int row = run.mode == addSum ? totalRow(true) : grid->rowCount() - 1;
        grid->setCell(row, run.targetColumn, FormulaNumber::forMode(QString(), sum, places));
    }
}

// When a handler is set this returns, and the caller goes on without the control.
void TComponentMath::unknownComponent(QObject *component)
{
    if (!OnUnKnownComponentError)
        throw Vel::VelmoraError(QStringLiteral("无法识别的控件类型:")
                                + QString::fromLatin1(component->metaObject()->className()));
    OnUnKnownComponentError(component);
}

// Kept out of the framework's shared moc object, so that a deliverable pulls
// the engine (and the grid it needs) only when it uses it.
#include "moc_TComponentMath.cpp"
