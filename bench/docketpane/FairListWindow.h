#pragma once

#include <QStringList>
#include <QWidget>

class QTableView;

// What showing a list's first rows costs any Qt program: a window that
// opens its own connection to the database VELMORA_DB names, reads the
// rows of one statement through the client library (prepared, stepped or
// streamed) and shows them in a QTableView under the given captions.
class FairListWindow : public QWidget
{
public:
    FairListWindow(const QStringList &captions, const QString &sql, const QVariant &value);
    ~FairListWindow() override;

    QTableView *view() const { return m_view; }

private:
    QString m_connectionName;
    QTableView *m_view;
};
