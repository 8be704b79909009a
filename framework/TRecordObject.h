#pragma once

#include "DetailBlobs.h"
#include "IRecordInterFace.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QCloseEvent;
class QKeyEvent;
class QWidget;
class TDMObj;
class TFormHook;

namespace Vel {
class SqlQuery;
class TreeList;
}

// The record object behind every record form: it moves one record between
// the database and the form by matching each column to the control of the
// same name, and builds its insert and update statements from the table's
// own column list. Kinds derive from it.
//
// The object does not own its form or its data module; it takes the
// module's current DMObj when it is made and keeps that one.
class TRecordObject : public IRecordInterFace
{
public:
    TRecordObject();
    ~TRecordObject() override;

    // Runs InitNewRecord; the arguments are the form's business.
    bool NewRecord(const QString &id, const QString &category) override;
    // The master row, then each detail grid that has a view.
    bool LoadRecord(const QString &id) override;
    bool SaveNewRecord() override;
    bool UpdateRecord(const QString &id) override;
    IRecordInterFace *CreateRecordObject(const QString &tableName) override;
    void ShowIdentity() override;
    void NewDocument(const QString &category, const QString &id) override;
    void EditDocument(const QString &id) override;
    // Announces the bound form's record as changed; deletes nothing.
    void DeleteDocument(const QString &id) override;

    // Binds the object to a form and chains into its key and close handling;
    // a previously bound form gets its handling back.
    void AttachForm(QWidget *form);
    QWidget *boundForm() const { return BoundForm; }

    // Loads MainView's row into the controls (no row: every control empty)
    // and makes the key read-only.
    bool LoadMaster(const QString &id);
    // Inserts the controls' record into MainTable; returns its key.
    QString InsertMaster();
    // Writes the controls' record over the stored record id.
    bool UpdateMaster(const QString &id);

    // "Insert Into T (a,b)  Values (:a,:b) " over every column of the table.
    QString BuildInsertSQL(const QString &tableName);
    // "Update T Set a=:a,b=:b where B_ID=:ID" over the columns that a control
    // of the bound form supplies, so that columns written elsewhere survive.
    QString BuildUpdateSQL(const QString &tableName);
    // Gives every parameter that names a column of the table that column's type.
    void SetParamTypes(const QString &tableName, Vel::SqlQuery &query);

    // The focused row of grid to and from the same-named edits, memos, date
    // pickers and check boxes of form (a line-detail dialog). Check cells
    // read "0" as unchecked, anything else as checked, and are written
    // "-1"/"0". Throw Vel::VelmoraError when no row is focused or such a
    // control has no column.
    static void NodeToControls(QWidget *form, Vel::TreeList *grid);
    static void ControlsToNode(QWidget *form, Vel::TreeList *grid);

    // Throws Vel::DatabaseError when the data module has gone.
    TDMObj *dataModule() const;

    QString MainTable;  // written by inserts and updates
    QString MainView;   // the master row is loaded from here
    QString Detail1Table, Detail1View;
    QString Detail2Table, Detail2View;
    QString Detail3Table, Detail3View;
    QString Mode;       // "new" or "NEW" while creating, "mod" for a stored record

    // The detail grids; not owned. Rows are linked by Father to the master key.
    QPointer<Vel::TreeList> DetailList1;
    QPointer<Vel::TreeList> DetailList2;
    QPointer<Vel::TreeList> DetailList3;

protected:
    virtual bool InitNewRecord();
    // The first grid: DetailList1, loaded from Detail1View, saved into
    // Detail1Table. The base versions for the second and third grids do
    // nothing; kinds that have them override with the building blocks below.
    virtual bool LoadDetail1(const QString &father);
    virtual bool LoadDetail2(const QString &father);
    virtual bool LoadDetail3(const QString &father);
    virtual bool InsertDetail1(const QString &father);
    virtual bool InsertDetail2(const QString &father);
    virtual bool InsertDetail3(const QString &father);
    virtual bool DeleteDetail1(const QString &father);
    virtual bool DeleteDetail2(const QString &father);
    virtual bool DeleteDetail3(const QString &father);

    // Appends the rows of father from view, in serial_number order, to grid.
    // Throws when a grid column is no field of the view.
    bool loadDetailGrid(Vel::TreeList *grid, const QString &view, const QString &father);
    // One insert into table per row of grid, with Father set to father.
    // Throws when a column of the table other than Father or a blob has no
    // grid column, or a cell does not fit its column.
    bool insertDetailGrid(Vel::TreeList *grid, const QString &table, const QString &father);
    bool deleteDetailRows(const QString &table, const QString &father);

    // Key handling of the bound form; true when the key was used up.
    bool DoFormShortCut(QKeyEvent *event);
    // The bound form is closing: its focus mover goes.
    void DoFormClose(QCloseEvent *event);

    // Tells every open window that the bound form's record changed.
    void BroadcastChanged();

    QPointer<QObject> CursorMover;
    QPointer<TDMObj> DataModule;
    QPointer<QWidget> BoundForm;

private:
    QStringList columnNames(const QString &tableName);
    void fillParams(Vel::SqlQuery &query);

    void fillDetailParams(Vel::SqlQuery &query, const Vel::TreeList *grid, int row,
                          const DetailBlobs::Bytes &blobs);

    QPointer<TFormHook> m_hook;
    DetailBlobs m_detailBlobs;
};
