#pragma once

#include <QtGlobal>

class QObject;
class QString;

// Shows the about window modally with the given texts and returns when it is
// closed. The window stays with its owner until the owner goes.
extern "C" Q_DECL_EXPORT void ShowAbout(QObject *AOwner, const QString &CaptionText, const QString &DescriptionText,
                                        const QString &UserName, const QString &CompanyName,
                                        const QString &VersionText, const QString &RightsDateText);
