// framework/formulas: the formula engine: formula text, parsing, numbers in and out, runs over grid rows.
#pragma once

#include "FormulaParser.h"

#include <platform/connection/SqlConnection.h>
#include <platform/treelist/TreeList.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Vel {
class SqlQuery;
} // namespace Vel

// The formula engine of the document forms. A formula group is read from
// s_Expression and each formula is run against the form the engine belongs
// to: control values and grid cells are put into the formula's text as
// numbers, the parser computes it, and the result goes into a form control
// or into a column of dxTreeList, row by row.
//
// The hooks are optional; an error hook, when set, replaces the exception
// (Vel::VelmoraError) that is raised otherwise.
class TComponentMath : public QObject
{
    Q_OBJECT

public:
    // The engine belongs to form (not null) and works on it alone.
    explicit TComponentMath(QWidget *form);
    ~TComponentMath() override;

    Vel::SqlConnection *ADOConnection() const { return m_connection; }
    void SetADOConnection(Vel::SqlConnection *connection);

    // Runs every formula of the group in EOrder order.
    void RunExpressionGroup(const QString &GroupID);
    // Runs the formula held in Text.
    void RunExpression();

    QPointer<Vel::TreeList> dxTreeList;
    bool AutoOpenConnection = false;
    // Written into the TotalColIndex column of the total row that "ADDSUM"
    // appends, when AutoFillTotalName is set.
    QString TotalName;
    int TotalColIndex = 0;
    bool AutoFillTotalName = false;
    // Grid formulas run on the focused row only (row totals still run over
    // every row).
    bool FocusedRowOnly = false;
    QString Text;

    std::function<void(const QString &target)> OnGetObj;
    std::function<void(const QString &mode)> OnGetObjActive;
    std::function<void(const QString &column, double total)> OnColTotal;
    std::function<void(QString &name)> OnFindComponent;
    std::function<void(QObject *control, QString &value)> OnGetComponentValue;
    std::function<void(QObject *control, QString &text)> OnSetComponentValue;
    std::function<void(const QString &target, double sum, double &value, int row)> OnColSum;
    std::function<void(QObject *component)> OnUnKnownComponentError;
    std::function<void()> OnNotOpenConnectError;
    std::function<void()> OnNotConnectADOConnectionError;
    std::function<void(const QString &groupId)> ONGetBatchExpresstionsError;

private:
    struct Run;

    // The group's formulas; empty after an error an error hook took.
    QStringList LoadExpressionGroup(const QString &GroupID);
    bool ensureConnected();

    // The form's controls and the grid's columns by name, as they stand when
    // a group (or one formula) starts.
    void indexNames();
    void runFormula(const QString &formulaText);
    int columnIndex(const QString &name) const;
    QString substituteControls(const Run &run, const QString &expression);
    QString substituteColumnTotals(const QString &expression);
    double ColumnTotal(const QString &column) const;

    void evaluateOnForm(const Run &run, const QString &expression);
    void EvaluateOnGrid(const Run &run, const QString &expression);
    QList<int> rowsToRun(const QString &mode) const;
    int totalRow(bool append);

    void unknownComponent(QObject *component);

    QWidget *m_form; // the parent
    QPointer<Vel::SqlConnection> m_connection;
    Vel::SqlQuery *m_query = nullptr;
    FormulaParser m_parser;
    QHash<QString, QObject *> m_components; // by upper-cased name; the first of a name
    QHash<QString, int> m_columns;          // by case-folded name; the first of a name
    // The total row "ADDSUM" keeps per grid, followed through row moves.
    QList<QPersistentModelIndex> m_totalRows;
};
