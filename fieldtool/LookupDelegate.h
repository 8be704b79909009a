#pragma once

#include <QList>
#include <QPair>
#include <QStyledItemDelegate>

// A drop-down column of the target grid: the list shows one field of the
// entries' table, the cell stores another (a name shown, its id stored).
class LookupDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using Entries = QList<QPair<QString, QString>>; // shown text, stored value

    LookupDelegate(const Entries &entries, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The value stored for a chosen text: the entry's value, or empty for a
    // text that is no entry.
    QString LookupCloseUp(const QString &text) const;

private:
    Entries m_entries;
};
