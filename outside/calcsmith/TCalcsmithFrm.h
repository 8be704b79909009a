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
// its syntax is sound. It works for the logged-in user: short of "完全" on
// "公式自定义" it only shows the formulas.
class TCalcsmithFrm : public QMainWindow
{
    Q_OBJECT

public:
    // The editor for the user whose login ticket the program handed over,
    // or else for whoever logs in here; null when nobody logged in or the
    // user may not use it (and was told). Throws Vel::VelmoraError.
    static std::unique_ptr<TCalcsmithFrm> open();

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
    bool m_readOnly = true; // until the user's right is known
};
