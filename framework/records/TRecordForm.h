#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QLineEdit;
class QMenu;
class TDMObj;
class TRecordObject;

namespace Vel {
class ClickEdit;
class SqlQuery;
class TreeList;
} // namespace Vel

// What every record form shares, master data and trade documents alike: its
// own data module and record object, the toolbar commands, the modes, the
// save that never takes a failure for success, the copy, the modified flag
// and the question before a change is dropped, the report hand-over and the
// read-only mode. A kind derives with its .ui layout and declares what
// differs: its record object and tables, its buttons, its key on copy, its
// picks, its grids' commands and its rights rule.
//
// Ownership: the form owns its data module (and so its connection) and its
// record object; both go with the form, so an open form never depends on the
// window or factory that opened it.
class TRecordForm : public QDialog
{
    Q_OBJECT

public:
    ~TRecordForm() override;

    // mode "new" in any letter case prepares a new record in category; any
    // other mode loads record id. Errors of connecting or loading end the
    // form and are thrown on.
    template<typename Form>
    static Form *CreateForRecord(QWidget *owner, const QString &mode, const QString &id, const QString &category)
    {
        std::unique_ptr<Form> form(new Form(owner));
        static_cast<TRecordForm *>(form.get())->startRecord(mode, id, category);
        return form.release();
    }

    bool isModified() const { return Modified; }
    bool isReadOnly() const { return m_readOnly; }
    TRecordObject *record() const { return RecordObj.get(); }
    TDMObj *dataModule() const { return m_dataModule; }

    // The toolbar's commands. saveRecord is true when the record was written;
    // a read-only form writes nothing by any command.
    bool saveRecord();
    void newRecord();
    void copyRecord();
    void preview();

    // A read-only form saves by no path: not its save button, not the close
    // question, not "新增" or "复制", whatever the modified flag says.
    virtual void setReadOnly(bool readOnly);

protected:
    explicit TRecordForm(QWidget *owner);

    enum class Command { New, Save, Copy, Preview, Exit };
    struct ToolButton
    {
        const char *name; // objectName of the button in the .ui
        Command command;
    };

    // How a right short of "完全" on the module (by MainTable) is obeyed
    // when the form is first shown: saving, "新增" and "复制" are disabled,
    // or besides the form becomes a read-only view of the record.
    enum class RightsRule { DisableSave, ReadOnlyView };

    // The three queries handed to the report centre, prepared and closed.
    struct ReportQueries
    {
        Vel::SqlQuery *master = nullptr;
        Vel::SqlQuery *detail = nullptr;
        Vel::SqlQuery *sheet = nullptr;
    };

    // Connects, makes and binds the record object, then prepares a new
    // record or loads one. Kinds that keep the start values extend it.
    virtual void startRecord(const QString &mode, const QString &id, const QString &category);

    virtual std::unique_ptr<TRecordObject> makeRecord() const = 0;
    // Tables, views and grids of the record object.
    virtual void bindRecord(TRecordObject &record) = 0;
    // The toolbar buttons the kind has; buttons missing from the .ui are skipped.
    virtual QList<ToolButton> toolButtons() const = 0;
    // Fills the form with a new record in mode "new".
    virtual void prepareNewRecord(const QString &id, const QString &category);
    // The key that "复制" gives the copy.
    virtual QString copiedKey(const QString &key) const = 0;
    // Whether a change of this bound master control raises the modified flag.
    virtual bool marksModified(const QWidget *control) const;
    // Wires one detail grid: edits, renumbering, pop-up menu. Nothing by default.
    virtual void setUpGrid(Vel::TreeList *grid);
    // Pick edits whose button picks from the common-value list of their
    // field, and whether F3 in them does too.
    virtual QList<Vel::ClickEdit *> commonValuePicks() const;
    virtual bool f3Picks() const;
    virtual RightsRule rightsRule() const;
    // Asked before a save writes anything: the kind completes or checks its
    // input; false leaves the save after telling the user why.
    virtual bool readyToSave();
    // After a successful save, "新增" or "复制".
    virtual void commandDone(Command command);
    // The report centre's module name and the queries it is handed.
    virtual QString reportModuleName() const = 0;
    virtual ReportQueries prepareReport(const QString &key) = 0;
    // Asked before the report centre is; false leaves the preview.
    virtual bool readyForPreview();
    // The preview's hand-over under another module name, for a kind that
    // prints a second report of the same record.
    void previewAs(const QString &moduleName);

    // Building blocks for setUpGrid. A user's cell edit and a selection's
    // pick raise the modified flag. A row command acts on the grid that
    // opened the menu; it raises the modified flag when marks is true.
    void markModifiedOnEdit(Vel::TreeList *grid);
    void renumberOnChange(Vel::TreeList *grid, int column);
    QAction *addRowCommand(QMenu *menu, const QString &caption, void (*command)(Vel::TreeList *), bool marks);
    // A query of the form's data module, closed and given sql with its one
    // parameter set to value.
    static Vel::SqlQuery *prepared(Vel::SqlQuery *query, const QString &sql, const QString &param,
                                   const QString &value);

    void setModified() { Modified = true; }
    // Found once: looking it up walks every control of the form.
    QLineEdit *keyEdit() const;
    // Editable in the window's colour for a new record; read-only in the
    // colour of inactive areas once stored.
    void setKeyEditable(bool editable);
    void pickCommonValue(Vel::ClickEdit *edit);
    // Asked before a change is dropped ("数据已改变，是否保存!", Yes saves):
    // true when the form may go on. A read-only form asks nothing.
    bool confirmDropChanges();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void connectToolbar();
    void showReadOnlyEdits();
    void watchControls();
    void useNumberEditors();
    bool numbersTyped();
    void applyRights();
    void handOverSaved();

    bool Modified = false;
    std::unique_ptr<TRecordObject> RecordObj;
    TDMObj *m_dataModule = nullptr;
    bool m_readOnly = false;
    bool m_shownOnce = false;
    bool m_handedOver = false; // a report window was handed this form's queries
    mutable QPointer<QLineEdit> m_keyEdit;
};
