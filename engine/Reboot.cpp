#include "engine/Reboot.h"

bool ExitSystem(quint32)
{
    return false;
}

bool ShutdownSystem()
{
    return ExitSystem(EWX_FORCE | EWX_SHUTDOWN);
}
