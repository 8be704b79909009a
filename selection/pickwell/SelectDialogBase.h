#pragma once

#include "SelectionConfig.h"

#include <platform/core/ModuleEntries.h>

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>

class IRecordInterFace;
class QComboBox;
class QLineEdit;
class QTableView;
class QueryGridModel;
class TDMObj;

namespace Vel {
class ResultReader;
class ResultRows;
class TreeList;
} // namespace Vel

// What the flat and the tree selection dialogs share: the view's grid
// columns and search fields, the list query with the caller's parameters
// bound by position, the search typed into whatvalue, the pick into the
// caller's form or grid, "新增" through the master-data factory and "设置"
// through Gridcaster.
//
// A view of a module the user may not open does not open; "新增" is
// offered only where it can make a record the user may make.
//
// Each dialog has a data module of its own, released with it. The base
// statement is stored SQL: it runs only as one read-only SELECT, and the
// caller's values, the search text and the category are bound, never pasted.
class SelectDialogBase : public QDialog
{
    Q_OBJECT

public:
    ~SelectDialogBase() override;

    // The export's hand-over, before prepare().
    void setSelection(const QString &moduleId, const QString &selectId, const QString &closeFlag,
                      const QString &caption);
    void setTargetForm(QWidget *form);
    void setTargetGrid(Vel::TreeList *grid);
    void setParams(const QStringList &params);
    // The parameter of the common-value list, also added to the parameters.
    void setOtherComeFrom(const QString &value);

    TDMObj *dataModule() const { return m_dataModule; }

    // Reads the view's statement and columns and fills the search fields;
    // false, after telling the user, when the view is not configured or
    // its module is closed to the user.
    bool prepare();

    // Without showing the dialog: the code typed into the target form's
    // control looked up as a pick would take it (LookUpDataToForm).
    // Database errors are thrown on.
    Vel::Entries::CodeLookup lookUp(const QString &control);

    bool hasPicked() const { return PickResult == QLatin1String("True"); }
    // The text of the grid column over the field in the focused row; empty
    // when no column shows that field or the list is empty.
    QString focusedText(const QString &field) const;

    // The commands of the toolbar and the search, also for tests.
    void pick();
    void addNewRecord();
    void editColumns();
    // Runs a search whose pause has not ended yet.
    void flushSearch();

protected:
    explicit SelectDialogBase(QWidget *parent);

    // Called by a dialog once its .ui is set up: finds the shared controls
    // by name and connects them.
    void bindControls();

    // The first listing after prepare(); the tree dialog lists nothing.
    virtual void openFirstListing() = 0;
    // Whether the listing appends the view's "order by" line.
    virtual bool ordersList() const = 0;
    // The category chosen for a record made by "新增"; empty for none.
    virtual QString categoryForNew() const = 0;
    // Enter anywhere in the dialog picks.
    virtual bool picksOnEnter() const = 0;

    // Lists the base statement plus extra lines whose parameters take
    // ownValues by name. A failure is shown and leaves the list empty.
    void list(const QStringList &extraLines, const QVariantMap &ownValues);
    void showError(const std::exception &e);

    QString ModuleID;
    QString SelectID;
    QString CloseFlag;

    void keyPressEvent(QKeyEvent *event) override;

private:
    // The caller's module as the registry lists it.
    struct NewRecordKind
    {
        QString table;
        QString categoryTable;
        QString name;
    };
    std::optional<NewRecordKind> newRecordKind();
    // Makes the record object "新增" uses; false where it cannot work.
    bool prepareNewRecord();
    // The first category of a kind's category table; empty when it has none.
    QString startCategory(const QString &categoryTable);
    // False when the search could not run (and said so).
    bool search();
    void listed();
    // The values of sql's parameters: the caller's by position, ownValues
    // by name, every one as text.
    QVariantMap boundParams(const QString &sql, const QVariantMap &ownValues) const;
    QString FieldOfCaption(const QString &caption) const;
    void applyColumns(const QList<QueryGridColumn> &columns);
    void fillSearchFields();
    QStringList resultFields();
    void focusRow(int row);
    int currentListRow() const;

    TDMObj *m_dataModule;
    std::unique_ptr<Vel::ResultRows> ListQuery; // the view's rows
    std::unique_ptr<Vel::ResultReader> m_reader;
    QueryGridModel *m_model;
    QComboBox *m_whatfield = nullptr;
    QLineEdit *m_whatvalue = nullptr;
    QTableView *m_vgrid = nullptr;

    QStringList BaseSQL;
    QString OrderField;
    QString OtherComeFrom;
    QString PickResult;
    QString TargetMode;
    bool FirstPick = true;
    // The line whose cell button opened the dialog, filled by the first
    // pick; -1 when it was opened from elsewhere, so every pick appends.
    int OpenedFromRow = -1;
    QPointer<QWidget> TargetForm;
    QPointer<Vel::TreeList> TreeList;
    QStringList Params;
    // The master-data factory and its record object of the caller's kind,
    // while "新增" is offered.
    std::unique_ptr<IRecordInterFace> Adapter;
    IRecordInterFace *CurrentRecord = nullptr;

    QStringList m_resultFields; // of the last successful listing or probe
    // The last listing, run again after "新增" saved a record.
    bool m_listed = false;
    QStringList m_lastLines;
    QVariantMap m_lastValues;
    QTimer m_searchPause;
};
