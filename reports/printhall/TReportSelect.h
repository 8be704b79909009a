#pragma once

#include "ReportSource.h"

#include <reports/engine/QueryDataSet.h>
#include <reports/engine/ResultDataSet.h>
#include <reports/engine/ReportTemplate.h>

#include <QWidget>

#include <memory>

namespace Ui {
class TReportSelect;
}

namespace Rpt {
class Report;
}

class TDMObj;

// "报表选择": the templates of one module, previewed, designed, renamed and
// deleted; the data come from the four report data sets Company, Master,
// Detail and Sheet.
class TReportSelect : public QWidget
{
    Q_OBJECT

public:
    TReportSelect(QWidget *owner, const QString &moduleName, Vel::SqlQuery *master, Vel::SqlQuery *detail,
                  Vel::SqlQuery *sheet);
    ~TReportSelect() override;

    QString moduleName() const { return m_moduleName; }
    // The button commands.
    void preview();
    void designSelected();
    void newTemplate(Rpt::ReportTemplate::Kind kind);
    void deleteSelected();
    void saveTitles();
    // A window handed exactly these three queries copies their statements
    // again; any other window ignores the call.
    void handOverAgain(const Vel::SqlQuery *master, const Vel::SqlQuery *detail, const Vel::SqlQuery *sheet);
    // The save event of the designer.
    void SaveDesignedReport(QString &name, bool saveAs, bool &saved);

private:
    void ListModuleReports();
    void openReportData();
    void bindData(Rpt::Report &report);
    void design(Rpt::Report &report);
    QString selectedId() const;
    QByteArray templateContent(const QString &id);

    std::unique_ptr<Ui::TReportSelect> ui;
    TDMObj *m_dataModule;
    QString m_moduleName;
    std::unique_ptr<Vel::SqlQuery> m_company;
    std::unique_ptr<ReportSource> m_master, m_detail, m_sheet;
    Rpt::QueryDataSet m_companySet;
    Rpt::ResultDataSet m_masterSet, m_detailSet, m_sheetSet;
    bool m_newTemplate = false;
    Rpt::ReportTemplate::Kind m_kind = Rpt::ReportTemplate::Kind::Banded;
    Rpt::Report *m_designed = nullptr; // the report in the designer
    QString m_designedId;
};
