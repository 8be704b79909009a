#include "Tdefviewfrm.h"

#include <framework/StorelinkReader.h>

#include <platform/DatabaseError.h>
#include <platform/DialogService.h>
#include <platform/SqlConnection.h>
#include <platform/SqlQuery.h>

namespace {

enum Column { SelectId, Field, Caption, Width, Visible, Position, ColumnCount };

const char *const fields[ColumnCount] = {"selectid", "col_field", "col_caption", "col_width", "col_visible",
                                         "col_position"};
const char *const captions[ColumnCount] = {"", "字段名", "标题", "宽度", "是否显示", "显示位置"};
const int widths[ColumnCount] = {0, 110, 120, 50, 64, 64};

QString fieldName(int column)
{
    return QString::fromLatin1(fields[column]);
}

} // namespace

Tdefviewfrm::Tdefviewfrm(const QString &selectId, QWidget *parent)
    : QDialog(parent)
    , SelectID(selectId)
    , ADOConnection1(new Vel::SqlConnection(this))
{
    m_ui.setupUi(this);
    m_ui.dxDBGrid1->setColumnCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        m_ui.dxDBGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(captions[c])));
        m_ui.dxDBGrid1->setColumnWidth(c, widths[c]);
    }
    m_ui.dxDBGrid1->setColumnHidden(SelectId, true);
    connect(m_ui.Button1, &QPushButton::clicked, this, &Tdefviewfrm::Button1Click);

    ADOConnection1->setConnectionString(StorelinkReader::connectionString());
    ADOConnection1->open();
    loadRows();
}

Tdefviewfrm::~Tdefviewfrm() = default;

void Tdefviewfrm::loadRows()
{
    Vel::SqlQuery q_set(ADOConnection1);
    q_set.setSql(QStringLiteral("select selectid, col_field, col_caption, col_width, col_visible, col_position"
                                " from s_selectcolumnlib where selectid=:selectid order by col_position, col_field"));
    q_set.paramByName(QStringLiteral("selectid")).setString(SelectID);
    q_set.open();
    m_ui.dxDBGrid1->setRowCount(q_set.recordCount());
    for (q_set.first(); !q_set.eof(); q_set.next()) {
        const int row = q_set.currentRow();
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem;
            if (c == Visible) {
                item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
                item->setCheckState(q_set.field(c).asBool() ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setText(q_set.field(c).asString());
                if (c == Field || c == SelectId)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
            m_ui.dxDBGrid1->setItem(row, c, item);
        }
    }
}

bool Tdefviewfrm::store()
{
    QTableWidget *grid = m_ui.dxDBGrid1;
    grid->setCurrentIndex(QModelIndex()); // commits a cell still being edited
    Vel::SqlQuery q_set(ADOConnection1);
    q_set.setSql(QStringLiteral("update s_selectcolumnlib set col_caption=:col_caption, col_width=:col_width,"
                                " col_visible=:col_visible, col_position=:col_position"
                                " where selectid=:selectid and col_field=:col_field"));
    QList<QList<QVariant>> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QList<QVariant> values;
        for (int c = 0; c < ColumnCount; ++c) {
            const QTableWidgetItem *item = grid->item(row, c);
            if (c == Visible) {
                values << (item->checkState() == Qt::Checked ? -1 : 0);
            } else if (c == Width || c == Position) {
                bool ok = false;
                const int number = item->text().trimmed().toInt(&ok);
                if (!ok || number < 0) {
                    grid->setCurrentItem(grid->item(row, c));
                    Vel::DialogService::message(Vel::DialogService::Kind::Warning,
                                                QStringLiteral("第 %1 行的%2“%3”不是有效的整数，请改正后再确认")
                                                    .arg(row + 1)
                                                    .arg(QString::fromUtf8(captions[c]), item->text()),
                                                QMessageBox::Ok, QMessageBox::NoButton, this);
                    return false;
                }
                values << number;
            } else {
                values << item->text();
            }
        }
        rows << values;
    }
    try {
        ADOConnection1->beginTransaction();
        for (const QList<QVariant> &values : std::as_const(rows)) {
            for (int c = 0; c < ColumnCount; ++c)
                q_set.paramByName(fieldName(c)).setValue(values.at(c));
            q_set.execSql();
        }
        ADOConnection1->commit();
    } catch (const Vel::DatabaseError &e) {
        if (ADOConnection1->inTransaction())
            ADOConnection1->rollback();
        Vel::DialogService::error(e.message(), this);
        return false;
    }
    return true;
}

void Tdefviewfrm::Button1Click()
{
    if (store())
        accept();
}
