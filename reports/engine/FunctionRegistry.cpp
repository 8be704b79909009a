/*
 * Keeps one table of callable functions for the whole process, filled with the built-in ones on
 * first use and extended by registerFunction(). Names are folded to upper case both when stored
 * and when looked up, while a separate key list preserves the order of registration for the
 * listings.
 */
#include "FunctionRegistry.h"

#include "BuiltinFunctions.h"

#include <QHash>
#include <QRegularExpression>

#include <memory>

namespace Rpt {

namespace {

struct Registry
{
    QList<QString> order;
    QHash<QString, std::shared_ptr<FunctionInfo>> byName;

    Registry()
    {
        for (const FunctionInfo &f : builtinFunctions())
            add(f);
    }

    void add(const FunctionInfo &f)
    {
        const QString key = f.name.toUpper();
        // A replaced function keeps its old place in the order, and its key is not listed twice.
        if (!byName.contains(key))
            order << key;
        // Entries live on the heap, so a pointer from find() survives growth of the hash;
        // replacing that function releases the entry.
        auto info = std::make_shared<FunctionInfo>(f);
        info->name = key;
        byName.insert(key, info);
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

int FunctionInfo::minArguments() const
{
    int n = 0;
    // Upper-case letters are the required arguments: "SNd" gives 2, while maxArguments() gives 3.
    for (QChar c : argumentKinds)
        if (c.isUpper())
            ++n;
    return n;
}

bool FunctionRegistry::registerFunction(const FunctionInfo &function)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Required kinds must come before optional ones, so "SsN" is refused. An empty text passes and
    // means no arguments.
    static const QRegularExpression kinds(QStringLiteral("^[SNDV]*[sndv]*$"));
    if (!name.match(function.name).hasMatch() || !kinds.match(function.argumentKinds).hasMatch())
        return false;
    registry().add(function);
    return true;
}

const FunctionInfo *FunctionRegistry::find(const QString &name)
{
    const auto it = registry().byName.constFind(name.toUpper());
    return it == registry().byName.cend() ? nullptr : it->get();
}

QList<FunctionInfo> FunctionRegistry::functions()
{
    QList<FunctionInfo> list;
    for (const QString &key : std::as_const(registry().order))
        list << *registry().byName.value(key);
    return list;
}

QStringList FunctionRegistry::categories()
{
    QStringList list;
    for (const QString &key : std::as_const(registry().order)) {
        const QString category = registry().byName.value(key)->category;
        if (!list.contains(category))
            list << category;
    }
    return list;
}

} // namespace Rpt
