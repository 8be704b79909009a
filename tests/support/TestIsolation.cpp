/*
 * Points VELMORA_CONFIG_DIR at a temporary directory and resets the scripted dialogs at both ends
 * of its life.
 */
#include "TestIsolation.h"

#include <platform/windows/DialogService.h>

TestIsolation::TestIsolation()
{
    qputenv("VELMORA_CONFIG_DIR", m_configDir.path().toUtf8());
    Vel::DialogService::setScripted(true);
    Vel::DialogService::reset();
}

TestIsolation::~TestIsolation()
{
    Vel::DialogService::reset();
    qunsetenv("VELMORA_CONFIG_DIR");
}
