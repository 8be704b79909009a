#include "Linkstarter.h"

// Every data module connects on its own through Storelink, so nothing needs
// preparing before the first one.
void ToAutoConnect()
{
}
