#pragma once

#include "StatisticsQuery.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class Ttjconditionfrm;
}

namespace Vel {
class SqlConnection;
class TreeList;
}

// The conditions of a statistic: the analysis object (a grouping of the
// source), filter rows on the lines and conditions on the group totals.
// "确认" builds the statement and closes only when it could be built; a
// refused row is named in a message and the dialog stays open.
class Ttjconditionfrm : public QDialog
{
    Q_OBJECT

public:
    // Reads the source's groupings and filter fields on connection.
    Ttjconditionfrm(Vel::SqlConnection *connection, const QString &source, const QString &caption,
                    QWidget *parent = nullptr);
    ~Ttjconditionfrm() override;

    // The statement built by "确认"; set once the dialog was accepted.
    const std::optional<StatisticsQuery::Statement> &statement() const { return m_statement; }

private:
    void addgroupfield();
    void AddFieldCaption();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void setUpGrid(Vel::TreeList *grid, const QStringList &symbols);
    static QList<StatisticsQuery::Condition> conditions(const Vel::TreeList *grid);

    std::unique_ptr<Ui::Ttjconditionfrm> m_ui;
    StatisticsQuery m_query;
    std::optional<StatisticsQuery::Statement> m_statement;
};
