#pragma once

#include <framework/records/TRecordForm.h>

#include <QString>

#include <memory>

class TMasterRecordObject;

// What the master-data record forms add to the record-form base: the start
// id and category, the toolbar with "新增", the category choice, the key
// with "复制" behind it, the help code of the name, the common-value picks
// of the kind's pick edits, the mail and web links, the detail grids' pop-up
// menus and the report hand-over of a master kind. A kind derives with its
// .ui layout, its record object and its tables.
class TMasterForm : public TRecordForm
{
    Q_OBJECT

public:
    ~TMasterForm() override;

    TMasterRecordObject *recordObject() const;
    QString startId() const { return StartID; }
    QString startCategory() const { return StartCate; }

protected:
    explicit TMasterForm(QWidget *owner);

    virtual std::unique_ptr<TMasterRecordObject> makeRecordObject() const = 0;
    // Tables, views and grids of the record object.
    virtual void bindRecordObject(TMasterRecordObject &record) = 0;
    virtual QString categoryTable() const = 0;
    // The grid whose "保存设定" stores its layout; null for none.
    virtual Vel::TreeList *layoutGrid() const;
    // The preview button's name in the kind's .ui.
    virtual const char *previewButton() const;
    // Whether the grids' pop-up menus offer "保存设定".
    virtual bool offersLayoutSave() const;
    // Whether the grids' pop-up menus add, insert and delete rows.
    virtual bool editsRows() const;
    // Whether double-clicks on B_Email and b_www open them.
    virtual bool opensLinks() const;
    // Every plain pick edit but the category: its button picks from the
    // field's common values. F3 does too only where the kind says so.
    QList<Vel::ClickEdit *> commonValuePicks() const override;

    void startRecord(const QString &mode, const QString &id, const QString &category) override;
    std::unique_ptr<TRecordObject> makeRecord() const final;
    void bindRecord(TRecordObject &record) final;
    QList<ToolButton> toolButtons() const override;
    void prepareNewRecord(const QString &id, const QString &category) override;
    QString copiedKey(const QString &key) const override;
    void setUpGrid(Vel::TreeList *grid) override;
    ReportQueries prepareReport(const QString &key) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseCategory();

    QString StartID;
    QString StartCate;
};
