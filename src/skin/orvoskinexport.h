/*
 * Exports marked symbols while the library is built and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(ORVOSKIN_LIBRARY)
#define ORVOSKIN_EXPORT Q_DECL_EXPORT
#else
#define ORVOSKIN_EXPORT Q_DECL_IMPORT
#endif
