#pragma once

#include "ExpressionStore.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <optional>
#include <memory>

class TDMObj;

namespace Ui {
class TCalcsmithFrm;
}

// The formula editor: lists the formulas of one group of s_Expression and
// adds, changes, reorders and deletes them. A formula is stored only when
// its syntax is sound.
class TCalcsmithFrm : public QMainWindow
{
    Q_OBJECT

public:
    // Connects through Storelink; throws Vel::DatabaseError.
    explicit TCalcsmithFrm(QWidget *parent = nullptr);
    ~TCalcsmithFrm() override;

private:
    void loadGroups();
    void loadGroup();
    void updateActions();

    void addFormula();
    void modifyFormula();
    void deleteFormula();
    void moveFormula(int step);

    // The formula typed, when it may be stored; else says why not.
    std::optional<QString> checkedFormula();
    // Writes the group changed by edit; selects row afterwards.
    void store(const std::function<void(QStringList &)> &edit, int row);

    std::unique_ptr<Ui::TCalcsmithFrm> ui;
    TDMObj *m_dataModule;
    ExpressionStore m_store;
    QString m_group;
    QStringList m_formulas; // the group as read
};
