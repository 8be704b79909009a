/*
 * Edits a cell through a combo box of shown texts while the model keeps the paired stored values,
 * translating one way on opening and back on commit.
 */
#include "LookupDelegate.h"

#include <QComboBox>

LookupDelegate::LookupDelegate(const Entries &entries, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_entries(entries)
{
}

QWidget *LookupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Pressing Enter on typed text must not add an item that m_entries lacks.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const auto &entry : m_entries)
        combo->addItem(entry.first);
    return combo;
}

void LookupDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The unchecked cast relies on createEditor having made the combo box.
    auto *combo = static_cast<QComboBox *>(editor);
    const QString stored = index.data(Qt::EditRole).toString();
    for (const auto &entry : m_entries) {
        if (entry.second == stored) {
            combo->setCurrentText(entry.first);
            return;
        }
    }
    combo->setCurrentText(stored);
}

void LookupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, LookupCloseUp(static_cast<QComboBox *>(editor)->currentText()), Qt::EditRole);
}

QString LookupDelegate::LookupCloseUp(const QString &text) const
{
    // The match is exact and case-sensitive; among equal shown texts the first entry wins.
    for (const auto &entry : m_entries) {
        if (entry.first == text)
            return entry.second;
    }
    return {};
}
