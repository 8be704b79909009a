/*
 * Opens the flat listing with no extra condition or parameter.
 */
#include "TSelectFrm.h"

TSelectFrm::TSelectFrm(QWidget *parent)
    : SelectDialogBase(parent)
{
    m_ui.setupUi(this);
    bindControls();
}

void TSelectFrm::openFirstListing()
{
    list({}, {});
}
