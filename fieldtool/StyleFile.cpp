#include "StyleFile.h"

#include <platform/AppPaths.h>
#include <platform/IniFile.h>

#include <QFile>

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

void StyleFile::save(const QList<Entry> &entries, const QString &ignoredFields, const QString &selectableFields)
{
    // The file holds the current target table's fields only.
    QFile::remove(fileName());
    Vel::IniFile ini(fileName());
    for (const Entry &entry : entries) {
        ini.writeString(styleSection, entry.field, QString::number(entry.style.number));
        ini.writeString(valueSection, entry.field, entry.style.fixedValue);
        ini.writeString(startSection, entry.field, entry.style.start);
        ini.writeString(stepSection, entry.field, entry.style.step);
    }
    ini.writeString(ignoreSection, ignoreKey, ignoredFields);
    ini.writeString(selectSection, selectKey, selectableFields);
    ini.flush();
}
