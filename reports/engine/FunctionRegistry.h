#pragma once

#include "ReportsExport.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace Rpt {

// A function that expressions can call. Argument kinds are one letter per
// argument: S text, N number, D date, V any value; a lower-case letter marks
// an optional argument. Arguments arrive converted to their kind.
struct VELMORA_REPORTS_EXPORT FunctionInfo
{
    QString name;        // upper case
    QString category;
    QString description; // shown in the expression editor
    QString argumentKinds;
    std::function<QVariant(const QVariantList &arguments)> call; // empty: handled by the renderer

    int minArguments() const;
    int maxArguments() const { return int(argumentKinds.size()); }
};

// The functions every report can call: the built-in ones and those that a
// library registers (names match without regard to case).
class VELMORA_REPORTS_EXPORT FunctionRegistry
{
public:
    // Adds or replaces a function; returns false for an empty name or
    // an argument-kind text with letters other than S, N, D, V.
    static bool registerFunction(const FunctionInfo &function);
    static const FunctionInfo *find(const QString &name);
    static QList<FunctionInfo> functions();
    static QStringList categories();
};

} // namespace Rpt
