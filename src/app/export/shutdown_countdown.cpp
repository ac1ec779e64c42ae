/*
 * Counts seconds down to 0 and stays there, expired.
 */
#include "app/export/shutdown_countdown.h"

bool ShutdownCountdown::Tick() {
    if (m_left > 0) --m_left;
    return Expired();
}
