#pragma once

#include <QTemporaryDir>

// Gives a test process its own configuration directory and puts the dialog
// service into scripted mode, so nothing is shown and nothing is shared.
class TestIsolation
{
public:
    TestIsolation();
    ~TestIsolation();

    QString configDir() const { return m_configDir.path(); }

private:
    QTemporaryDir m_configDir;
};
