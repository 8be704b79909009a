#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The baselines' end: what they reached, written where the benchmark waits
// for it.
inline void writeReadyFile(const QString &fileName, const QJsonObject &state)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(state).toJson());
}
