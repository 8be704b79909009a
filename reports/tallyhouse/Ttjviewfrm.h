#pragma once

#include <framework/grids/QueryGridModel.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QStandardItemModel;

namespace Ui {
class Ttjviewfrm;
}

namespace Vel {
class GroupingModel;
class SqlConnection;
class SqlQuery;
}

// A statistics window over one source table or view: "查询" asks for the
// grouping and conditions and shows the grouped result, with the sums of
// the summed columns in the footer; the user may group its rows further by
// dragging column headers to the group panel, each group with its own
// footer of sums. "设置" edits the columns of the grouping; "输出" hands the
// shown columns of the result to the report centre. The window has a
// connection of its own, closed with it, and owns the queries it handed
// over for as long as a report window may read them.
class Ttjviewfrm : public QWidget
{
    Q_OBJECT

public:
    // Connects through Storelink; throws Vel::DatabaseError.
    Ttjviewfrm(const QString &caption, const QString &source, QWidget *parent = nullptr);
    ~Ttjviewfrm() override;

    QString source() const { return m_source; }
    // The statistic's module, as its menu command names it.
    QString module() const { return m_module; }
    Vel::SqlConnection &connection() const { return *ADOConnection1; }
    QString groupName() const { return m_groupName; }
    QString title() const { return m_title; }
    // The footer's text of a result column; empty for a column not summed.
    QString footerText(const QString &field) const;
    Vel::GroupingModel *grouping() const;

    void query();
    void settings();
    void output();
    // Sums the summed columns over the result's rows, with two decimals.
    void fillFooter();

private:
    void setupgrid(const QString &groupName);
    void syncFooter();
    // The report's statement: the result's shown columns only; false when
    // there are none.
    bool prepareReport();

    std::unique_ptr<Ui::Ttjviewfrm> m_ui;
    QString m_caption;
    QString m_source;
    QString m_module;
    QString m_groupName;
    QString m_title;
    Vel::SqlConnection *ADOConnection1;
    Vel::SqlQuery *q_view;
    Vel::SqlQuery *q_report;
    QueryGridModel *m_model;
    QStandardItemModel *m_footer;
    QList<QueryGridColumn> m_columns;
};
