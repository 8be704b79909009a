#pragma once

#include <framework/QueryGridModel.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QStandardItemModel;

namespace Ui {
class Ttjviewfrm;
}

namespace Vel {
class SqlConnection;
class SqlQuery;
}

// A statistics window over one source table or view: "查询" asks for the
// grouping and conditions and shows the grouped result, with the sums of
// the summed columns in the footer; "设置" edits the columns of the
// grouping; "输出" hands the result to the report centre. The window has a
// connection of its own, closed with it, and owns its result query for as
// long as a report window may read it.
class Ttjviewfrm : public QWidget
{
    Q_OBJECT

public:
    // Connects through Storelink; throws Vel::DatabaseError.
    Ttjviewfrm(const QString &caption, const QString &source, QWidget *parent = nullptr);
    ~Ttjviewfrm() override;

    QString source() const { return m_source; }
    Vel::SqlConnection &connection() const { return *ADOConnection1; }
    QString groupName() const { return m_groupName; }
    QString title() const { return m_title; }
    // The footer's text of a result column; empty for a column not summed.
    QString footerText(const QString &field) const;

    void query();
    void settings();
    void output();
    // Sums the summed columns over the result's rows, with two decimals.
    void fillFooter();

private:
    void setupgrid(const QString &groupName);
    void syncFooter();

    std::unique_ptr<Ui::Ttjviewfrm> m_ui;
    QString m_caption;
    QString m_source;
    QString m_groupName;
    QString m_title;
    Vel::SqlConnection *ADOConnection1;
    Vel::SqlQuery *q_view;
    QueryGridModel *m_model;
    QStandardItemModel *m_footer;
    QList<QueryGridColumn> m_columns;
    QList<bool> m_summed;
};
