#pragma once

#include "routecontext.h"

namespace orvosvc {

// The admin interface under "/admin/…" for tests and scripts: off unless the service has a token, from
// loopback only. Answers the request; false when it was refused.
bool AnswerAdmin(ServiceShared &s, RouteContext &c);

} // namespace orvosvc
