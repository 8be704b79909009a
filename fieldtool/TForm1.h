#pragma once

#include "DictionaryTarget.h"
#include "StyleFile.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TForm1;
}

#include <functional>
#include <optional>

class QRadioButton;
class TDMObj;
class TargetRowsModel;
class DictionaryOperations;

// The main window "字段映射": the database's tables and their fields, the
// dictionary rows of the selected tables, the fill styles, and the commands
// that fill, delete, update and check those rows.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(TDMObj *dataModule, QWidget *parent = nullptr);
    ~TForm1() override;

    TargetRowsModel *targetRows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void CheckBox1Click();
    void Edit1Change();
    void ListBox1Click();
    void SpeedButton1Click();

    void LoadTableList();
    void LoadSourceFields();
    void LoadTargetGrid();
    void BuildLookupColumns();
    void clearLookupColumns();
    void LoadStyles();
    void SaveStyles();

    void ListBox2Click();
    void RadioButton1Click(int number);
    void StyleValuesChanged();
    void Memo1Change();
    void CheckBox8Click();

    void Button1Click(); // fill
    void Button2Click(); // delete
    void Button4Click(); // update
    void Button5Click(); // automatic add
    void Button6Click(); // automatic remove
    void Button7Click(); // SQL box: open
    void Button8Click(); // SQL box: execute

    QStringList selectedTables() const;
    // The one selected table for a check; empty (after saying so) otherwise.
    QString singleSelectedTable(const QString &tooMany);
    // Null after telling the user why the target cannot be used.
    std::optional<DictionaryTarget> target();
    // Runs an operation on the target, then reloads the grid.
    // False when it failed (the user has been told).
    bool operate(const std::function<void(DictionaryOperations &)> &operation);
    using ListFinder = std::function<QStringList(DictionaryOperations &, const QString &table)>;
    using ListAction = std::function<void(DictionaryOperations &, const QString &table, const QStringList &fields)>;
    // The automatic checks: find the fields of the one selected table, show
    // them and apply the change only when the user agrees.
    void checkSingleTable(const QString &tooMany, const ListFinder &find, const QString &question,
                          const ListAction &apply);
    QStringList ignoredFields() const;
    FillStyle styleOnPage() const;
    void showStyle(const FillStyle &style);
    // The style buttons, button n standing for style number n + 1.
    QList<QRadioButton *> styleButtons() const;
    int selectedStyle() const;
    // Fields in the grid's column order.
    QStringList gridFields() const;

    std::unique_ptr<Ui::TForm1> m_ui;
    TDMObj *m_dataModule;
    TargetRowsModel *m_rows;
    QList<StyleFile::Entry> m_styles;
    bool Loading = true;
    bool m_showingStyle = false;
    bool m_styleSaveFailed = false;
    bool m_shown = false;
};
