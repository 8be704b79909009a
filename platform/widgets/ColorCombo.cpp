/*
 * Offers colours in a combo box whose items carry the integer value as their data, so reading and
 * selecting go through that data and not through the names. Red sits in the lowest byte and blue
 * in the third, the reverse of the usual RRGGBB notation.
 */
#include "ColorCombo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPixmap>

namespace Vel {

ColorCombo::ColorCombo(QWidget *parent)
    : QWidget(parent)
    , m_list(new QComboBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusProxy(m_list);

    static const struct { int value; const char *name; } standard[] = {
        {0x000000, "黑色"}, {0x000080, "栗色"}, {0x008000, "绿色"}, {0x008080, "橄榄色"},
        {0x800000, "藏青"}, {0x800080, "紫色"}, {0x808000, "蓝绿"}, {0x808080, "灰色"},
        {0xC0C0C0, "银色"}, {0x0000FF, "红色"}, {0x00FF00, "亮绿"}, {0x00FFFF, "黄色"},
        {0xFF0000, "蓝色"}, {0xFF00FF, "紫红"}, {0xFFFF00, "青色"}, {0xFFFFFF, "白色"},
    };
    for (const auto &entry : standard)
        addColor(entry.value, QString::fromUtf8(entry.name));
    // Connected only after the list is filled: the first item added to an empty combo box becomes
    // current, which would already emit colorChanged.
    connect(m_list, &QComboBox::currentIndexChanged, this, [this] { emit colorChanged(colorValue()); });
}

ColorCombo::~ColorCombo() = default;

int ColorCombo::colorValue() const
{
    return m_list->currentData().toInt();
}

void ColorCombo::setColorValue(int value)
{
    int index = m_list->findData(value);
    if (index < 0) {
        // An unknown value gets its #rrggbb name and goes last, hence count() - 1.
        addColor(value, colorOf(value).name());
        index = m_list->count() - 1;
    }
    m_list->setCurrentIndex(index);
}

QColor ColorCombo::colorOf(int value)
{
    // 0x000080 gives red 128, green 0, blue 0.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColorCombo::valueOf(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void ColorCombo::addColor(int value, const QString &name)
{
    QPixmap swatch(16, 16);
    swatch.fill(colorOf(value));
    m_list->addItem(QIcon(swatch), name, value);
}

} // namespace Vel
