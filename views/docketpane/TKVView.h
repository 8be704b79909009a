#pragma once

#include <framework/rights/RightsGate.h>

#include <QWidget>

#include <memory>

class DocumentListModel;
class IRecordInterFace;
class ListGrid;
class TDMObj;

namespace Ui {
class TKVView;
}

// The list window of one trade-document table: its unarchived documents in
// the dictionary's columns with footer sums, each row in its document's
// colour; quick search and filter over all of them; new, open and delete
// through the kind's plug-in; archive and submit for review. A user whose
// right on the module is short of "完全" can neither add, delete, archive
// nor submit.
// Everything runs on the window's own connection, closed with it.
class TKVView : public QWidget
{
    Q_OBJECT

public:
    // Takes over the data module whose connection the window works on;
    // level is the user's right on the module, read as the window opened.
    // Throws Vel::DatabaseError when the database lacks the table.
    TKVView(const QString &tableName, const QString &caption, std::unique_ptr<TDMObj> dataModule,
            RightsGate::Level level, QWidget *parent = nullptr);
    ~TKVView() override;

private:
    void FormShow();
    void ApplyUserRight();
    void BuildGridColumns();
    void LoadList();
    void ShowSums();
    IRecordInterFace *adapter();
    IRecordInterFace *CreatePlugInAdapter() const;
    void AddRecord();
    void OpenRecord();
    void DeleteRecord();
    void Archive();
    void Submit();
    void WMRecordChanged(const QString &recordId);
    bool ask(const QString &question);

    std::unique_ptr<Ui::TKVView> ui;
    QString TableName;
    QString LoginUserID;
    bool m_readOnly;
    TDMObj *m_dataModule = nullptr;
    DocumentListModel *m_model = nullptr;
    ListGrid *m_list = nullptr;
    // Made at its first use: a factory holds a connection of its own.
    std::unique_ptr<IRecordInterFace> Adapter;
    bool m_adapterMade = false;
};
