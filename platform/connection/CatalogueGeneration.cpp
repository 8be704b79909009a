/*
 * Keeps one atomic counter for the process, so threads can read and raise it.
 */
#include "CatalogueGeneration.h"

#include <QAtomicInteger>

namespace Vel {

namespace {

QAtomicInteger<quint64> generation;

} // namespace

quint64 CatalogueGeneration::current()
{
    return generation.loadRelaxed();
}

void CatalogueGeneration::raise()
{
    ++generation;
}

} // namespace Vel
