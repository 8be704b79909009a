/*
 * Lets the user edit a text with embedded expressions and insert variables, functions and fields
 * from two trees. The constructor fills both trees and stores on each variable or function row the
 * exact text to insert, so a double-click needs no lookup. Both trees deliver their text through
 * insert(). OK runs accept(), which closes the dialog only if the text parses.
 */
#include "ExpressionEditor.h"

#include "FunctionRegistry.h"
#include "ReportError.h"
#include "TextExpression.h"
#include "ui_ExpressionEditor.h"

#include <platform/windows/DialogService.h>

namespace Rpt {

namespace {

// Top-level group rows leave this role unset; the double-click handler relies on that to ignore
// them.
constexpr int insertRole = Qt::UserRole + 1;
constexpr int descriptionRole = Qt::UserRole + 2;

} // namespace

ExpressionEditor::ExpressionEditor(const QString &text, const QMap<QString, QStringList> &fields, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ExpressionEditor>())
{
    ui->setupUi(this);
    ui->expressionEdit->setPlainText(text);
    ui->fieldList->setFields(fields);
    connect(ui->fieldList, &FieldList::fieldChosen, this, &ExpressionEditor::insert);

    auto *variables = new QTreeWidgetItem(ui->functionTree, {QStringLiteral("变量")});
    const QList<QPair<QString, QString>> vars{{QStringLiteral("Page#"), QStringLiteral("当前页码")},
                                               {QStringLiteral("TotalPages#"), QStringLiteral("总页数")},
                                               {QStringLiteral("Line#"), QStringLiteral("数据栏中的行号")},
                                               {QStringLiteral("Date"), QStringLiteral("今天的日期")},
                                               {QStringLiteral("Time"), QStringLiteral("现在的时间")}};
    for (const auto &[name, description] : vars) {
        auto *item = new QTreeWidgetItem(variables, {name});
        item->setData(0, insertRole, QStringLiteral("[%1]").arg(name));
        item->setData(0, descriptionRole, description);
    }
    QMap<QString, QTreeWidgetItem *> categories;
    for (const FunctionInfo &f : FunctionRegistry::functions()) {
        // A reference to the map's own slot: operator[] adds a null pointer for a new category,
        // and the assignment below fills it in place. A category therefore gets one row even if
        // its functions are not adjacent in the registry.
        QTreeWidgetItem *&category = categories[f.category];
        if (!category)
            category = new QTreeWidgetItem(ui->functionTree, {f.category});
        auto *item = new QTreeWidgetItem(category, {f.name});
        // A function SUM is inserted as [SUM()], with the parentheses left empty for the user to
        // fill in.
        item->setData(0, insertRole, QStringLiteral("[%1()]").arg(f.name));
        item->setData(0, descriptionRole, f.description);
    }
    connect(ui->functionTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the tree has no current row, and a group row has no description;
        // both blank the label.
        ui->descriptionLabel->setText(item ? item->data(0, descriptionRole).toString() : QString());
    });
    connect(ui->functionTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString text = item->data(0, insertRole).toString();
        if (!text.isEmpty())
            insert(text);
    });
}

// Defined here because the header only forward-declares Ui::ExpressionEditor, and the unique_ptr
// needs the complete type to delete it.
ExpressionEditor::~ExpressionEditor() = default;

QString ExpressionEditor::text() const
{
    return ui->expressionEdit->toPlainText();
}

void ExpressionEditor::insert(const QString &text)
{
    // Replaces the selection if there is one, otherwise inserts at the cursor.
    ui->expressionEdit->insertPlainText(text);
    ui->expressionEdit->setFocus();
}

void ExpressionEditor::accept()
{
    try {
        // The parsed result is dropped; only whether parsing throws matters here. Returning from
        // the handler without calling QDialog::accept() keeps the dialog open with the text
        // intact.
        TextExpression::parse(text());
    } catch (const ReportError &e) {
        Vel::DialogService::message(Vel::DialogService::Kind::Warning, e.message(), QMessageBox::Ok, QMessageBox::Ok, this);
        return;
    }
    QDialog::accept();
}

} // namespace Rpt
