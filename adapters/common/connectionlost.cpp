/*
 * Gives the lost-connection error its definition, which the header only declares.
 */
#include "adapters/common/connectionlost.h"

ORVANE_EXCEPTION_DEFINE(EDovConnectionLost)
