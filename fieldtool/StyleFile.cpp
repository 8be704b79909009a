#include "StyleFile.h"

#include <platform/system/AppPaths.h>
#include <platform/system/IniFile.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <optional>

namespace {

const QString styleSection = QStringLiteral("FieldStyle");
const QString valueSection = QStringLiteral("DefaultValue");
const QString startSection = QStringLiteral("AutoIncInitValue");
const QString stepSection = QStringLiteral("AutoIncStepValue");
const QString ignoreSection = QStringLiteral("IgnoreFields");
const QString ignoreKey = QStringLiteral("CommondFields");
const QString selectSection = QStringLiteral("CanSelectDesFields");
const QString selectKey = QStringLiteral("DesFields");

// Field names are matched without regard to case: PostgreSQL reports them
// in lower case, SQLite as declared.
QString readField(const Vel::IniFile &ini, const QString &section, const QString &field, const QString &defaultValue)
{
    const QStringList keys = ini.keys(section);
    for (const QString &key : keys) {
        if (key.compare(field, Qt::CaseInsensitive) == 0)
            return ini.readString(section, key, defaultValue);
    }
    return defaultValue;
}

struct Setting
{
    QString section;
    QString key;
    QString value;
};

// The INI text of the settings as the settings reader reads it: written by
// it into a scratch file and read back from a copy, so that a short write
// on the way (a full disk) shows as a difference rather than a cut file.
std::optional<QByteArray> iniText(const QList<Setting> &settings)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return std::nullopt;
    const QString written = scratch.filePath(QStringLiteral("styles.ini"));
    {
        Vel::IniFile ini(written);
        for (const Setting &s : settings)
            ini.writeString(s.section, s.key, s.value);
        if (!ini.flush())
            return std::nullopt;
    }
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    QFile copy(scratch.filePath(QStringLiteral("check.ini")));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || copy.write(text) != text.size())
        return std::nullopt;
    copy.close();
    const Vel::IniFile check(copy.fileName());
    const QString missing = QStringLiteral("\x01");
    for (const Setting &s : settings) {
        if (check.readString(s.section, s.key, missing) != s.value)
            return std::nullopt;
    }
    return text;
}

} // namespace

QString StyleFile::fileName()
{
    return Vel::AppPaths::configFile(QStringLiteral("DesFieldsStyle.ini"));
}

QList<StyleFile::Entry> StyleFile::load(const QStringList &fields)
{
    const Vel::IniFile ini(fileName());
    QList<Entry> entries;
    for (const QString &field : fields) {
        Entry entry{field, {}};
        bool known = false;
        entry.style.number = readField(ini, styleSection, field, QStringLiteral("1")).trimmed().toInt(&known);
        if (!known)
            entry.style.number = 0; // shown as "不做操作" and then stored so
        entry.style.fixedValue = readField(ini, valueSection, field, {});
        entry.style.start = readField(ini, startSection, field, QStringLiteral("0"));
        entry.style.step = readField(ini, stepSection, field, QStringLiteral("1"));
        entries.append(entry);
    }
    return entries;
}

QString StyleFile::ignoredFields()
{
    return Vel::IniFile(fileName()).readString(ignoreSection, ignoreKey);
}

QString StyleFile::selectableFields()
{
    return Vel::IniFile(fileName()).readString(selectSection, selectKey);
}

bool StyleFile::save(const QList<Entry> &entries, const QString &ignoredFields, const QString &selectableFields)
{
    // The file holds the current target table's fields only.
    QList<Setting> settings;
    for (const Entry &entry : entries) {
        settings.append({styleSection, entry.field, QString::number(entry.style.number)});
        settings.append({valueSection, entry.field, entry.style.fixedValue});
        settings.append({startSection, entry.field, entry.style.start});
        settings.append({stepSection, entry.field, entry.style.step});
    }
    settings.append({ignoreSection, ignoreKey, ignoredFields});
    settings.append({selectSection, selectKey, selectableFields});
    const std::optional<QByteArray> text = iniText(settings);
    if (!text)
        return false;
    // The old file is replaced only by a new one written whole.
    QSaveFile file(fileName());
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(*text) == text->size()
        && file.commit();
}
