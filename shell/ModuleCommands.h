#pragma once

#include <QObject>

#include <functional>

class QMenuBar;
class TMainFrm;

// The menu commands that reach other libraries and programs. Libraries are
// loaded by name from the program's directory and their entries looked up
// by name; a command whose library or entry is not there does nothing.
class ModuleCommands : public QObject
{
    Q_OBJECT

public:
    explicit ModuleCommands(TMainFrm *frame);

    // Connects each command to the menu item of its name.
    void connectMenu(QMenuBar *menu);

private:
    struct ListCommand;
    struct StatisticsCommand;

    void onItem(QMenuBar *menu, const char *item, std::function<void()> handler);
    void openList(const ListCommand &command);
    void openStatistics(const StatisticsCommand &command);
    void editCompany();
    void searchPrices();
    void changePassword();
    void editColumnDictionary();
    void editNumbering();
    void startFormulaEditor();
    void openReportCentre();
    void showAbout();

    TMainFrm *m_frame;
};
