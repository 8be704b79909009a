#pragma once

#include <platform/core/PlatformExport.h>

#include <QWidget>

class QIcon;
class QListWidget;
class QPushButton;

namespace Vel {

// A navigation bar with one group: a caption button over a column of large
// icons, each with its caption below. A click on an item reports its index.
class VELMORA_PLATFORM_EXPORT SideBar : public QWidget
{
    Q_OBJECT

public:
    explicit SideBar(QWidget *parent = nullptr);
    ~SideBar() override;

    QString groupCaption() const;
    void setGroupCaption(const QString &caption);

    void addItem(const QString &caption, const QIcon &icon);
    int count() const;
    QString itemCaption(int index) const;
    // Where the item is drawn, in the coordinates of itemView().
    QRect itemRect(int index) const;
    QWidget *itemView() const;

signals:
    void itemClicked(int index);

private:
    QPushButton *m_group;
    QListWidget *m_items;
};

} // namespace Vel
