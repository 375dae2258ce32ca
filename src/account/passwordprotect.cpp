#include "account/passwordprotect.h"
