#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class DetailTestForm;
}

namespace Vel {
class ClickEdit;
class EditDateTimePicker;
class TreeList;
} // namespace Vel

class QLineEdit;

// A record form with header controls, a date edit and a detail grid over
// the test table t_line, laid out so that it can be driven from the
// keyboard alone.
class DetailTestForm : public QWidget
{
    Q_OBJECT

public:
    explicit DetailTestForm(QWidget *parent = nullptr);
    ~DetailTestForm() override;

    QLineEdit *key() const;
    Vel::ClickEdit *customer() const;
    Vel::EditDateTimePicker *date() const;
    Vel::TreeList *grid() const;
    QLineEdit *note() const;

    // t_line on the current backend.
    static QString createTableSql(bool postgres);

private:
    std::unique_ptr<Ui::DetailTestForm> ui;
};
