#pragma once

#include "GridColumn.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <utility>

class IRecordInterFace;
class ListGridModel;
class QComboBox;
class QLineEdit;
class QTableView;
class QTimer;

namespace Vel {
class SqlConnection;
class SqlQuery;
}

// What the master-data and the document list windows have in common: the
// grid with the dictionary's columns, the listing it shows, the quick search
// over the search columns, the filter, new, open and delete through the
// table's record objects, and the layout save. Each window adds its own
// commands and decides when to list what.
class ListGrid : public QObject
{
    Q_OBJECT

public:
    // The window's factory of record objects, made at its first use; null
    // when the table has none.
    using Factory = std::function<IRecordInterFace *()>;

    ListGrid(Vel::SqlConnection *connection, const QString &tableName, QTableView *grid, ListGridModel *model,
             QComboBox *searchField, QLineEdit *searchText, QObject *parent = nullptr);
    ~ListGrid() override;

    // Runs a window's command; a failure is shown in the error box.
    static void guarded(const std::function<void()> &command);
    // Closes a list window, inside its MDI frame or alone.
    static void closeWindow(QWidget *window);

    void setFactory(Factory factory) { m_factory = std::move(factory); }

    // Puts the columns into the grid with their widths, visibility and the
    // first sort state.
    void setColumns(const QList<GridColumn> &columns);
    // Fills the search fields with the dictionary's search captions in
    // their order (read once for the process, until the catalogue is
    // forgotten); without one the search box is disabled.
    void loadSearchFields();
    // Lists the rows whose search field is like the typed text: the whole
    // table, whatever the window listed before. Typing runs it once the
    // keys pause.
    void quickSearch(const QString &text);
    // The filter dialog; "No Select" leaves the list as it was.
    void filter();
    // Shows the rows of a SELECT over the table (named parameters) and
    // empties the search box, which no longer says what is listed.
    void list(const QString &sql, const QVariantMap &params);
    // The last listing again, a quick search's too.
    void relist();

    const QString &table() const { return m_table; } // checked and quoted
    // The statement of the last listing, for the report centre.
    Vel::SqlQuery *listQuery() const { return m_listQuery; }

    bool hasRows() const;
    // The B_ID of the focused row; empty without one or without a B_ID column.
    QString focusedRecordId() const;
    // Focuses the row of the record when the list holds it.
    void focusRecord(const QString &id);

    // The kind's form on a new record.
    void newRecord(const QString &category, const QString &id);
    // The focused record in its form; nothing without one.
    void openRecord();
    // Asks, then deletes the focused record through its kind (which tells
    // the outcome), unless it was saved since the list read it; false when
    // there was no row or no yes. The window lists again after it.
    bool deleteRecord();
    // Writes the grid's layout into the dictionary and says so.
    void saveLayout();

private:
    using SearchField = std::pair<QString, QString>; // caption, field
    QList<SearchField> readSearchFields() const;
    void showListing(QString sql, const QVariantMap &params);
    IRecordInterFace *recordObject();

    QPointer<Vel::SqlConnection> m_connection;
    QString m_tableName;
    QString m_table;
    QString m_selectList; // the columns a listing reads
    QTableView *m_grid;
    ListGridModel *m_model;
    QComboBox *m_searchField;
    QLineEdit *m_searchText;
    QHash<QString, QString> m_searchFields; // field by caption, as loaded
    QTimer *m_searchPause;
    Vel::SqlQuery *m_listQuery;
    Factory m_factory;
    QString m_sql;
    QVariantMap m_params;
};
