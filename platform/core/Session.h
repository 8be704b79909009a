#pragma once

#include "PlatformExport.h"

#include <QObject>
#include <QString>

namespace Vel {

// The logged-in user of this process. Only a verified login sets it; every
// module takes identity and rights from here, never from a file.
class VELMORA_PLATFORM_EXPORT Session : public QObject
{
    Q_OBJECT

public:
    static Session &instance();

    QString userId() const { return m_userId; }
    bool isLoggedIn() const { return !m_userId.isEmpty(); }
    void setUserId(const QString &userId);
    void clear() { setUserId(QString()); }

signals:
    void userChanged(const QString &userId);

private:
    Session() = default;
    QString m_userId;
};

} // namespace Vel
