#pragma once

#include <platform/core/PlatformExport.h>

#include <QColor>
#include <QWidget>

class QComboBox;

namespace Vel {

// Picks a colour from the sixteen standard colours. The value is stored as
// the integer colour value the database holds: 0x00BBGGRR.
class VELMORA_PLATFORM_EXPORT ColorCombo : public QWidget
{
    Q_OBJECT

public:
    explicit ColorCombo(QWidget *parent = nullptr);
    ~ColorCombo() override;

    int colorValue() const;
    // A value outside the standard colours is added to the list.
    void setColorValue(int value);
    QColor color() const { return colorOf(colorValue()); }

    static QColor colorOf(int value);
    static int valueOf(const QColor &color);

signals:
    void colorChanged(int value);

private:
    void addColor(int value, const QString &name);

    QComboBox *m_list;
};

} // namespace Vel
