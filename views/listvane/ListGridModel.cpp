/*
 * Feeds the list grid from the paged base model and makes its rows draggable. mimeData() packs
 * token and B_ID into one payload and recordIdOf() unpacks it, so the two must keep the same form.
 */
#include "ListGridModel.h"

#include <QMimeData>

const QString ListGridModel::mimeType = QStringLiteral("application/x-velmora-list-record");

namespace {

const QString idField = QStringLiteral("B_ID");

} // namespace

ListGridModel::ListGridModel(const QByteArray &dragToken, QObject *parent)
    : Vel::PagedListModel(idField, parent)
    , m_dragToken(dragToken)
{
}

void ListGridModel::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    QList<Column> shown;
    // The base model gets only name, caption and decimals; width, sort and visibility stay in
    // m_columns for GridLayout.
    for (const GridColumn &column : columns)
        shown << Column{column.fieldName, column.caption, column.decimals};
    PagedListModel::setColumns(shown);
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex &index) const
{
    return PagedListModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList ListGridModel::mimeTypes() const
{
    return {mimeType};
}

QMimeData *ListGridModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const QString id = fieldText(indexes.first().row(), idField);
    if (id.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(mimeType, m_dragToken + '\n' + id.toUtf8());
    return data;
}

QString ListGridModel::recordIdOf(const QMimeData *data, const QByteArray &dragToken)
{
    if (!data || !data->hasFormat(mimeType))
        return {};
    const QByteArray payload = data->data(mimeType);
    // The first line break ends the token, so a token must not contain one. "ab\n17" splits at 2,
    // and the id "17" starts at 3.
    const qsizetype split = payload.indexOf('\n');
    if (split < 0 || payload.left(split) != dragToken)
        return {};
    return QString::fromUtf8(payload.mid(split + 1));
}
