#pragma once

#include <platform/core/PlatformExport.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace Vel {

// The ":name" parameters of a statement, found outside quoted text,
// comments and PostgreSQL "::" casts. Names match without regard to case:
// a name used twice is one parameter.
class VELMORA_PLATFORM_EXPORT NamedParameters
{
public:
    NamedParameters() = default;
    explicit NamedParameters(const QString &sql);

    // Each parameter once, in the order of its first use.
    const QStringList &names() const { return m_names; }
    // The parameter of each placeholder, in order.
    const QList<int> &occurrences() const { return m_occurrences; }
    // The index of the parameter called name, or -1.
    int indexOf(const QString &name) const;

    // The statement with a "?" for each placeholder.
    QString positional() const;
    // The statement with "$n" for the nth parameter, as PostgreSQL numbers them.
    QString numbered() const;

private:
    QStringList m_names;
    QList<int> m_occurrences;
    QStringList m_pieces; // the text around the placeholders, one more than them
};

} // namespace Vel
