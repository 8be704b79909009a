#pragma once

#include "ReportsExport.h"

#include <QDialog>
#include <QMap>

#include <memory>

namespace Ui {
class ExpressionEditor;
}

namespace Rpt {

// Edits an object's text with its [expression] parts, listing the bound
// fields and the registered functions with their descriptions. Refuses OK
// while the text does not parse.
class VELMORA_REPORTS_EXPORT ExpressionEditor : public QDialog
{
    Q_OBJECT

public:
    ExpressionEditor(const QString &text, const QMap<QString, QStringList> &fields, QWidget *parent = nullptr);
    ~ExpressionEditor() override;

    QString text() const;
    void accept() override;

private:
    void insert(const QString &text);

    std::unique_ptr<Ui::ExpressionEditor> ui;
};

} // namespace Rpt
