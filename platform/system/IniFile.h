#pragma once

#include <platform/core/PlatformExport.h>

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace Vel {

// A small INI file (sections and keys), read and written in UTF-8.
class VELMORA_PLATFORM_EXPORT IniFile
{
public:
    explicit IniFile(const QString &fileName);
    ~IniFile();

    QString fileName() const { return m_fileName; }
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    // The keys of a section, as written.
    QStringList keys(const QString &section) const;
    // Writes pending changes to disk; false when the file cannot be written.
    bool flush();

private:
    QString m_fileName;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace Vel
