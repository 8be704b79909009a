#pragma once

#include "DemoFormBed.h"

#include <QObject>

#include <memory>

// The base of a test class for one record form on the demo bed: the class
// derives from DemoFormTest<Form> and calls m_bed.begin() and m_bed.end()
// from its init() and cleanup() slots.
template<typename Form>
class DemoFormTest : public QObject
{
protected:
    std::unique_ptr<Form> open(const QString &mode, const QString &id = {}) const
    {
        return m_bed.template open<Form>(mode, id);
    }
    QVariant value(const QString &sql, const QVariantList &params = {}) const { return m_bed.value(sql, params); }

    DemoFormBed m_bed;
};
