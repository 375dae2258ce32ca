#pragma once

// The recording message dialog moved to the shared test helpers.
#include "support/recordingmessages.h"
