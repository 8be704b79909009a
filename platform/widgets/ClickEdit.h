// platform/widgets: the small editors of forms: edit with button, date edit, colour combo, image box, side bar.
#pragma once

#include <platform/core/PlatformExport.h>

#include <QLineEdit>

class QToolButton;

namespace Vel {

// A line edit with an ellipsis button inside its right edge; the pick
// controls of the record forms. Pressing the button emits buttonClicked().
class VELMORA_PLATFORM_EXPORT ClickEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClickEdit(QWidget *parent = nullptr);
    ~ClickEdit() override;

    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button;
};

} // namespace Vel
