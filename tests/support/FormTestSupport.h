#pragma once

#include <framework/binding/FormControls.h>

#include <platform/treelist/TreeList.h>
#include <platform/windows/DialogService.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Small probes shared by the record form tests.
namespace FormTest {

// What a record form asks before it drops unsaved changes.
inline const QString changedQuestion = QStringLiteral("数据已改变，是否保存!");

// The texts of every message and dialog shown since the last call.
inline QStringList shownTexts()
{
    QStringList texts;
    for (const Vel::DialogService::Shown &shown : Vel::DialogService::takeShown())
        texts << shown.text;
    return texts;
}

inline QLineEdit *edit(QWidget *form, const QString &name)
{
    return qobject_cast<QLineEdit *>(FormControls(form).find(name));
}

inline QString text(QWidget *form, const QString &name)
{
    QLineEdit *control = edit(form, name);
    return control ? control->text() : QStringLiteral("<no edit %1>").arg(name);
}

inline Vel::TreeList *grid(QWidget *form, const QString &name)
{
    return form->findChild<Vel::TreeList *>(name);
}

// One column's cells, top to bottom.
inline QStringList column(const Vel::TreeList *grid, const QString &name)
{
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row)
        cells << grid->cell(row, name);
    return cells;
}

// A cell typed by the user: written, then announced as the grid does.
inline void typeCell(Vel::TreeList *grid, int row, const QString &name, const QString &value)
{
    grid->setFocusedRow(row);
    grid->setCell(row, name, value);
    emit grid->edited(row, grid->columnByName(name));
}

// The captions of the grid's pop-up menu, separators as "-".
// The "…" of a line's cell, clicked as the clerk does: the pick it opens
// knows the line it came from.
inline void clickCellButton(Vel::TreeList *grid, int row, const QString &name)
{
    grid->setFocusedRow(row);
    grid->setFocusedColumn(grid->columnByName(name));
    QVERIFY(grid->clickEditButton());
}

inline QStringList menuCaptions(Vel::TreeList *grid)
{
    QStringList captions;
    for (QAction *action : grid->popupMenu()->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Runs the grid's pop-up item; false when the menu has no such item.
inline bool triggerMenu(Vel::TreeList *grid, const QString &caption)
{
    for (QAction *action : grid->popupMenu()->actions()) {
        if (action->text() == caption) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// Selection dialogs: focuses the first listed row whose column of that
// caption reads value, and picks it ("选取"); false when no row does.
inline bool pickListedRow(QDialog *dialog, const QString &caption, const QString &value)
{
    auto *grid = dialog->findChild<QTableView *>(QStringLiteral("vgrid"));
    const QAbstractItemModel *model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() != caption)
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, column).data().toString() == value) {
                grid->selectionModel()->setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                                  | QItemSelectionModel::Rows);
                dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
                return true;
            }
        }
    }
    return false;
}

// Picks as above, then leaves a dialog that stays open for more picks.
inline void pickAndLeave(QDialog *dialog, const QString &caption, const QString &value)
{
    QVERIFY2(pickListedRow(dialog, caption, value), qPrintable(value));
    if (dialog->isVisible())
        dialog->reject();
}

// The line and cost grids of the trade forms.
inline Vel::TreeList *lines(QWidget *form)
{
    return grid(form, QStringLiteral("dxTreeList1"));
}

inline Vel::TreeList *costs(QWidget *form)
{
    return grid(form, QStringLiteral("lritemgrid"));
}

} // namespace FormTest
