#include "editors/datetexts.h"
