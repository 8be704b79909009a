#pragma once

#include <QWidget>

class QLineEdit;

namespace Vel {

// In-place editor of a button column: the cell's text and an ellipsis button.
class TreeListButtonEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TreeListButtonEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

signals:
    void buttonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
};

} // namespace Vel
