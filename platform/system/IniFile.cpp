/*
 * Keeps one QSettings object in INI format for the file and addresses each value by section and
 * key. Writes stay in memory until a sync, which flush and the destructor request.
 */
#include "IniFile.h"

#include <QSettings>

namespace Vel {

namespace {

QString keyPath(const QString &section, const QString &key)
{
    // QSettings separates group and key with a slash, so section Grid and key Width become
    // Grid/Width.
    return section + u'/' + key;
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
    , m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

IniFile::~IniFile()
{
    m_settings->sync();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_settings->value(keyPath(section, key), defaultValue).toString();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(keyPath(section, key), value);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    m_settings->remove(keyPath(section, key));
}

QStringList IniFile::keys(const QString &section) const
{
    m_settings->beginGroup(section);
    const QStringList keys = m_settings->childKeys();
    // Must pair with beginGroup, or the section would prefix each later path.
    m_settings->endGroup();
    return keys;
}

bool IniFile::flush()
{
    // Sync comes first, since status reports the outcome of access already made.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace Vel
