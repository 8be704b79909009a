// framework/records: the record object and record form every kind builds on, their factory, what crosses plug-ins.
#pragma once

#include "DetailBlobs.h"
#include "IRecordInterFace.h"
#include <framework/binding/FormControls.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCloseEvent;
class QKeyEvent;
class SaveTransaction;
class TDMObj;
class TFormHook;

namespace Vel {
struct ColumnInfo;
class SqlQuery;
class TreeList;
}

// How a detail table's rows hang on their master: most by Father in
// serial_number order, bank accounts by father_bank in number_bank order.
struct DetailLink
{
    QString father = QStringLiteral("Father");
    QString order = QStringLiteral("serial_number");
};

// The record object behind every record form: it moves one record between
// the database and the form by matching each column to the control of the
// same name, and builds its insert and update statements from the table's
// own column list. Kinds derive from it.
//
// The object does not own its form or its data module. It takes the
// module's current DMObj when it is made; its maker (a factory, a form)
// hands it the data module it is to use instead.
class TRecordObject : public IRecordInterFace
{
public:
    TRecordObject();
    ~TRecordObject() override;

    // Runs InitNewRecord; the arguments are the form's business.
    bool NewRecord(const QString &id, const QString &category) override;
    // The master row, then each detail grid that has a view. This and both
    // saves throw Vel::VelmoraError for an object without tables (one a
    // factory made, which has no form).
    bool LoadRecord(const QString &id) override;
    // Validates, then writes the master row, the detail rows and a log row in
    // one transaction; on success every open window hears of the record.
    // A rule number someone else stored first moves on to the next free one
    // within the same save. A refusal or failure is told to the user in one
    // message and leaves nothing written.
    bool SaveNewRecord() override;
    // Replaces record id (master row and every detail row) in one
    // transaction, unless the stored record changed since it was loaded or
    // saved here. A failure is told to the user, in one message that names
    // its cause, and leaves the stored record and the form as they were.
    bool UpdateRecord(const QString &id) override;
    IRecordInterFace *CreateRecordObject(const QString &tableName) override;
    void ShowIdentity() override;
    void NewDocument(const QString &category, const QString &id) override;
    void EditDocument(const QString &id) override;
    // Announces the bound form's record as changed; deletes nothing.
    void DeleteDocument(const QString &id) override;
    void DeleteReadDocument(const QString &id, qint64 readVersion) override;

    // Binds the object to a form and chains into its key and close handling;
    // a previously bound form gets its handling back.
    void AttachForm(QWidget *form);
    QWidget *boundForm() const { return BoundForm; }

    // Turns the bound form into a read-only view: every control named like
    // a column of MainView is disabled (its button with it), and every detail
    // grid with a view gets read-only columns in the colour of inactive areas
    // and loses its pop-up menu. The form itself must refuse to save.
    void SetReadOnlyView(const QString &id);

    // Loads MainView's row into the controls (no row: every control empty)
    // and makes the key read-only.
    bool LoadMaster(const QString &id);
    // Inserts the controls' record into MainTable; returns its key.
    QString InsertMaster();
    // Writes the controls' record over the stored record id; false when no
    // record has that key.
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

    // Defaults of the column dictionary into the bound form's controls: "NOW"
    // (any case) puts today into a date field, "1" checks a check box and any
    // other default unchecks it, an image is cleared, other controls get the
    // text. Fields marked col_NeedReserve keep their value.
    void ApplyDefaults(const QString &tableName);
    // The next document number from Numwright, on this record's connection
    // (in its transaction, when one runs); empty when the table is not
    // numbered or Numwright cannot be found.
    QString FetchAutoID(const QString &tableName);
    // The required and unique rules of the dictionary; the first failing
    // field is named to the user and the check returns false.
    bool ValidateFields();
    // True when MainTable holds a row whose column field equals value as
    // given, blanks included. field must be a column of MainTable.
    bool ValueExists(const QString &field, const QString &value);

    // Throws Vel::DatabaseError when the data module has gone.
    TDMObj *dataModule() const;
    void useDataModule(TDMObj *dataModule);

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
    // Defaults, then the document number into the key control.
    virtual bool InitNewRecord();
    // Checked before a new record is inserted; updates are not validated.
    virtual bool ValidateRecord();
    // True when the delete rule of the module that saves into tableName lets
    // record id go. The rule must be one SELECT whose only parameter is
    // :b_id; it runs read-only and refuses the delete by returning a row.
    // Any other rule refuses the delete with a message.
    virtual bool CheckDeleteRule(const QString &tableName, const QString &id);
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

    // Appends the rows of father from view, in link order, to grid.
    // Throws when a grid column is no field of the view.
    bool loadDetailGrid(Vel::TreeList *grid, const QString &view, const QString &father, const DetailLink &link = {});
    // Inserts every row of grid into table, with the link column set to
    // father. Throws when a column of the table other than the link or a
    // blob has no grid column, or a cell does not fit its column.
    bool insertDetailGrid(Vel::TreeList *grid, const QString &table, const QString &father, const DetailLink &link = {});
    bool deleteDetailRows(const QString &table, const QString &father, const DetailLink &link = {});

    // Key handling of the bound form; true when the key was used up.
    bool DoFormShortCut(QKeyEvent *event);
    // The bound form is closing: its focus mover goes.
    void DoFormClose(QCloseEvent *event);

    // Runs write in one transaction of the data module's connection (opened
    // again if it was closed), with none of its queries left active at the
    // commit; any failure rolls back and is thrown on.
    void writeInTransaction(const std::function<void()> &write);
    // One row of s_Log for the write in progress: date, mode, session user,
    // table and record key. Runs inside the caller's transaction.
    void WriteLog(const QString &recordId);
    // Tells every open window that the bound form's record changed.
    void BroadcastChanged();
    // The date fields' verdict: a focused date field checks itself now (and
    // shows its own message when it refuses).
    bool ComponentsCheckPassed();
    // Every date field and date cell holds a date or nothing; the first that
    // does not is named to the user.
    bool datesHoldDates();

    QPointer<QObject> CursorMover;
    QPointer<TDMObj> DataModule;
    QPointer<QWidget> BoundForm;

private:
    class SaveScope;

    // The form's controls: found once while a save or an update runs (each
    // of its steps looks controls up, and a form has hundreds), else anew.
    FormControls formControls() const;
    QString keyText() const;
    // The writes of MainTable on the data module, kept from save to save
    // so that the header's lock stays prepared.
    SaveTransaction &saveTransaction();
    // The number the rule gave this new record is stored already (another
    // clerk saved it first): the rule's next number goes into the key, and
    // the save that succeeds tells both. False when there is nothing to do.
    bool moveOffTakenNumber();
    // The same after a failed insert, where nothing may throw again: false
    // also when the database cannot be asked.
    bool movedOffTakenNumber();
    // The insert failed on a duplicate value, and it is the key that is
    // stored already. Asked only when the server refused the duplicate (so
    // the link is up); a question that fails counts as no.
    bool keyTaken(const std::exception &error);
    // Master, lines and log in one transaction; a failure is told (by its
    // cause, never needing the database again to tell it) and gives false.
    bool insertRecord();
    // The table's columns; throws when the database has no such table.
    QList<Vel::ColumnInfo> columnsOf(const QString &tableName);
    QStringList columnNames(const QString &tableName);
    void fillParams(Vel::SqlQuery &query);
    // The detail operations of every grid whose save table is set; throw
    // when a grid reports failure.
    void insertDetails(const QString &father);
    void deleteDetails(const QString &father);

    // Where a detail column's value comes from: a grid column's index, or one of these.
    enum { LinkColumn = -1, BlobColumn = -2 };
    // One grid row into the parameters from firstParam on, one per column of
    // the table in its order.
    void fillDetailParams(Vel::SqlQuery &query, int firstParam, const Vel::TreeList *grid, int row,
                          const QString &father, const QList<Vel::ColumnInfo> &columns, const DetailBlobs::Bytes &blobs,
                          const QList<int> &cellOfColumn);

    std::optional<FormControls> m_saveControls;
    std::unique_ptr<SaveTransaction> m_transaction;
    QPointer<TDMObj> m_transactionModule; // the module m_transaction was made for, while it lives
    QPointer<TFormHook> m_hook;
    QString m_ruleNumber; // the key the numbering rule gave the new record
    QString m_takenNumber; // the rule's number someone else stored first, until told
    // The version of the stored record as loaded or last saved here; none
    // for a new record or a table that keeps none.
    std::optional<qint64> m_version;
    DetailBlobs m_detailBlobs;
};
