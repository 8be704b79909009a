#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;
class TMasterRecordObject;

namespace Vel {
class ClickEdit;
class TreeList;
} // namespace Vel

// What every master-data record form shares: its record object, the
// toolbar (new, save, copy, preview, exit), the modified flag and the
// question before a change is dropped, the help code of the name, the
// common-value and category picks, the mail and web links and the detail
// grids' pop-up menus. A kind derives with its .ui layout, its record
// object and its tables; CreateForRecord builds and loads it.
//
// The form owns its record object. A save that fails leaves mode, key and
// modified flag as they were, and a close that would drop a change that
// could not be saved keeps the form open.
class TMasterForm : public QDialog
{
    Q_OBJECT

public:
    ~TMasterForm() override;

    // mode "new" in any letter case prepares a new record in category;
    // any other mode loads record id. Errors of loading end the form.
    template<typename Form>
    static Form *CreateForRecord(QWidget *owner, const QString &mode, const QString &id, const QString &category)
    {
        std::unique_ptr<Form> form(new Form(owner));
        form->startRecord(mode, id, category);
        return form.release();
    }

    bool isModified() const { return Modified; }
    TMasterRecordObject *recordObject() const { return RecordObj.get(); }
    QString startId() const { return StartID; }
    QString startCategory() const { return StartCate; }

    // The toolbar's commands. saveRecord is true when the record was written.
    bool saveRecord();
    void newRecord();
    void copyRecord();
    void preview();

protected:
    explicit TMasterForm(QWidget *owner);

    virtual std::unique_ptr<TMasterRecordObject> makeRecordObject() const = 0;
    // Tables, views and grids of the record object.
    virtual void bindRecordObject(TMasterRecordObject &record) = 0;
    virtual QString categoryTable() const = 0;
    // The report centre's module name of the kind.
    virtual QString reportModuleName() const = 0;
    // The grid whose "保存设定" stores its layout; null for none.
    virtual Vel::TreeList *layoutGrid() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void setModified() { Modified = true; }

private:
    void startRecord(const QString &mode, const QString &id, const QString &category);
    void connectToolbar();
    void watchControls();
    void watchGrid(Vel::TreeList *grid);
    void pickCommonValue(Vel::ClickEdit *edit);
    void chooseCategory();
    bool confirmDropChanges();
    void setKeyEditable(bool editable);
    QLineEdit *keyEdit() const;

    QString StartID;
    QString StartCate;
    bool Modified = false;
    std::unique_ptr<TMasterRecordObject> RecordObj;
};
