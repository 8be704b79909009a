#pragma once

#include "ReportTemplate.h"
#include "ReportsExport.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

namespace Ui {
class ReportDesigner;
}

namespace Rpt {

class DataSet;
class DesignScene;

// The modal designer of a template: bands, objects dragged and resized on
// a millimetre grid, their properties, the bound fields, an expression
// editor, page setup, undo and preview. Saving hands the template to the
// save handler, which stores it where it belongs.
class VELMORA_REPORTS_EXPORT ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    // The save event: the report's name (the handler may change it), whether
    // the user chose "另存为", and whether the report counts as saved.
    using SaveHandler = std::function<void(QString &name, bool saveAs, bool &saved)>;

    ReportDesigner(const ReportTemplate &report, const QHash<QString, const DataSet *> &dataSets,
                   QWidget *parent = nullptr);
    ~ReportDesigner() override;

    void setSaveHandler(SaveHandler handler);
    const ReportTemplate &report() const { return m_template; }
    bool isModified() const { return m_modified; }

    // Editing steps, also used by the buttons; each can be undone.
    void addObject(ReportObject::Type type);
    void addBand(ReportBand::Type type);
    void deleteSelection();
    void selectObject(int band, int object);
    void setObjectGeometry(int band, int object, const QRectF &pageRectMm);
    void setObjectText(const QString &text);
    void dropField(const QPointF &pageMm, const QString &reference);
    void undo();
    void redo();
    bool canUndo() const { return m_historyIndex > 0; }

    bool save();
    bool saveAs();
    void preview();
    void changePageSetup();
    void reject() override;

private:
    void change(const std::function<void(ReportTemplate &)> &edit);
    void restore(int historyIndex);
    void refresh();
    void refreshProperties();
    void refreshGrid();
    void readGrid();
    void editExpression();
    void chooseFont();
    void loadPicture();
    ReportObject *selectedObject();
    ReportBand *selectedBand();
    QRectF keptInBand(QRectF rect, int band) const;
    QMap<QString, QStringList> fields() const;

    std::unique_ptr<Ui::ReportDesigner> ui;
    DesignScene *m_scene;
    ReportTemplate m_template;
    QHash<QString, const DataSet *> m_dataSets;
    SaveHandler m_saveHandler;
    QList<QByteArray> m_history;
    int m_historyIndex = 0;
    int m_band = -1;
    int m_object = -1;
    bool m_modified = false;
    bool m_refreshing = false;
};

} // namespace Rpt
