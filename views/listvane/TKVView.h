#pragma once

#include <QByteArray>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class CategoryCommands;
class IRecordInterFace;
class ListGridModel;
class QTreeWidgetItem;
class TDMObj;

namespace Ui {
class TKVView;
}

namespace Vel {
class SqlQuery;
}

// The list window of one master-data table: its category tree, the grid of
// its rows with quick search and filter, and new, open and delete through
// Rosterkeep's record objects. Everything it does runs on its own data
// module, which closes with the window.
class TKVView : public QWidget
{
    Q_OBJECT

public:
    // Throws Vel::DatabaseError when the database cannot be reached or lacks
    // the table or its category table.
    TKVView(const QString &tableName, const QString &categoryTable, const QString &caption,
            QWidget *parent = nullptr);
    ~TKVView() override;

private:
    void FormShow();
    void BuildGridColumns();
    void LoadSearchFields();
    QString SearchFieldName(const QString &caption);
    void QuickSearch(const QString &text);
    void Filter();
    void ListCategory(const QString &categoryId);
    void openList(QString sql, const QVariantMap &params);
    void ShowRecordCount();
    QString FocusedRecordID() const;
    QString SelectedCategoryID() const;
    IRecordInterFace *newRecordObject();
    void AddRecord();
    void OpenRecord();
    void DeleteRecord();
    void SaveGridLayout();
    void Print();
    void MoveRecord(QTreeWidgetItem *node, const QString &recordId);
    void WMRecordChanged(const QString &recordId);
    void closeWindow();
    bool hasRows() const;
    // Runs a command; a failure is shown in the error box.
    void guarded(const std::function<void()> &command);

    std::unique_ptr<Ui::TKVView> ui;
    QString TableName;
    QString CategoryTable;
    QString m_table; // TableName checked for statements
    QString m_selectList; // the columns a listing reads
    QByteArray m_dragToken;
    TDMObj *m_dataModule = nullptr;
    Vel::SqlQuery *ListQuery = nullptr; // the listing's statement, for printing
    ListGridModel *m_model = nullptr;
    QString m_listSql; // the last listing, read again after a delete
    QVariantMap m_listParams;
    std::unique_ptr<IRecordInterFace> Adapter;
    IRecordInterFace *CurrentRecord = nullptr;
    std::unique_ptr<CategoryCommands> m_categories;
};
