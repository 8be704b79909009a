#pragma once

#include <platform/core/PlatformExport.h>

#include <QHeaderView>

namespace Vel {

// The grid's row indicator: a narrow strip of fixed width beside rows of
// fixed height. Its size never follows its sections, so it is not measured
// from them: Qt's own header measures up to two hundred rows at every load
// of the grid, only for the grid to clamp the result to the fixed width.
class VELMORA_PLATFORM_EXPORT TreeListIndicator : public QHeaderView
{
    Q_OBJECT

public:
    explicit TreeListIndicator(QWidget *parent);

    QSize sizeHint() const override;
};

} // namespace Vel
