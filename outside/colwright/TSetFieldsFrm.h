#pragma once

#include "ui_TSetFieldsFrm.h"

#include <QSet>
#include <QWidget>

class TDMObj;

// Edits the column dictionary of one table: captions, widths, visibility,
// order, required and unique rules, defaults and quick-search settings.
class TSetFieldsFrm : public QWidget
{
    Q_OBJECT

public:
    explicit TSetFieldsFrm(QWidget *parent = nullptr);

    TDMObj *dataModule() const { return m_dataModule; }
    bool isModified() const { return !m_changedRows.isEmpty(); }
    // Writes the changed rows of the shown table in one transaction; false
    // (after telling the user) when a number cell holds no integer, the
    // user's right is short of "完全" or the database refused.
    bool save();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadTables();
    void showTable(int index);
    void loadRows();
    void saveClicked();
    bool numbersAreValid();
    // Saves or drops pending changes as the user answers; false when they
    // could not be saved.
    bool settle();

    Ui::TSetFieldsFrm m_ui;
    TDMObj *m_dataModule;
    QString m_table;
    // Rows the user touched; the others are never written, so values this
    // form shows only approximately (a missing flag) stay as they are.
    QSet<int> m_changedRows;
    bool m_readOnly = true; // nothing can be changed unless the right is full
};
