#include "pagehost/pageaddress.h"
