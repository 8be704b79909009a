#pragma once

#include <framework/rights/RightsGate.h>

#include <QByteArray>
#include <QWidget>

#include <memory>

class CategoryCommands;
class IRecordInterFace;
class ListGrid;
class ListGridModel;
class QTreeWidgetItem;
class TDMObj;

namespace Ui {
class TKVView;
}

// The list window of one master-data table: its category tree, the grid of
// its rows with quick search and filter, and new, open and delete through
// Rosterkeep's record objects; a user whose right on the module is short of
// "完全" can neither add, delete, move records nor edit categories.
// Everything it does runs on its own data module, which closes with the
// window.
class TKVView : public QWidget
{
    Q_OBJECT

public:
    // Takes over the data module whose connection the window works on;
    // level is the user's right on the module, read as the window opened.
    // Throws Vel::DatabaseError when the database lacks the table or its
    // category table.
    TKVView(const QString &tableName, const QString &categoryTable, const QString &caption,
            std::unique_ptr<TDMObj> dataModule, RightsGate::Level level, QWidget *parent = nullptr);
    ~TKVView() override;

private:
    void FormShow();
    void ApplyUserRight();
    void BuildGridColumns();
    void ListCategory(const QString &categoryId);
    void ShowRecordCount();
    QString SelectedCategoryID() const;
    IRecordInterFace *adapter();
    void AddRecord();
    void DeleteRecord();
    void Print();
    void MoveRecord(QTreeWidgetItem *node, const QString &recordId);
    void WMRecordChanged(const QString &recordId);

    std::unique_ptr<Ui::TKVView> ui;
    QString TableName;
    QString CategoryTable;
    QByteArray m_dragToken;
    TDMObj *m_dataModule = nullptr;
    ListGridModel *m_model = nullptr;
    ListGrid *m_list = nullptr;
    std::unique_ptr<IRecordInterFace> Adapter;
    std::unique_ptr<CategoryCommands> m_categories;
    bool m_readOnly;
};
